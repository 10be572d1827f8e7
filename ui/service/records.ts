// The platform's data records as declarations (used by the route table) and as TypeScript types
// (used by every screen). Identifiers are 64-bit integers (bigint) except those of games,
// developers and publishers; dates are Date values.
import {
  bigint,
  boolean,
  date,
  enumOf,
  freeRecord,
  integer,
  list,
  number,
  object,
  string,
  typed,
  type Schema,
  type TypeOf,
} from './schema';

export { LEVEL_THRESHOLDS, levelForPoints, minPointsForLevel, pointsToNextLevel, getProgressToNextLevel, MAX_LEVEL } from './levels';

// ---- shared text forms ----

export const EMAIL_PATTERN = '^[a-zA-Z0-9._%+-]{1,30}@[a-zA-Z0-9.-]{1,30}\\.[a-zA-Z]{2,30}$';
export const USERNAME_PATTERN = '^(?!.*kova)[a-zA-Z0-9$_]{3,20}$';
export const USER_SLUG_PATTERN = '^[a-z0-9$_]{3,20}$';
export const GROUP_SLUG_PATTERN = '^[a-zA-Z0-9_]{3,20}$';
export const GROUP_LOWER_SLUG_PATTERN = '^[a-z0-9_]{3,20}$';
export const GROUP_NAME_PATTERN = '^.{3,30}$';
export const SESSION_ID_PATTERN = '^[a-zA-Z0-9_-]{43}$';
export const COLOR_PATTERN = '^[0-9A-Fa-f]{6}$';
export const OTP_CODE_PATTERN = '^[0-9]{7}$';
export const UID_PATTERN = '^[0-9a-f]{24}$';
export const CALL_TYPE_PATTERN = '^(chat|group)$';
export const ORBIX_BOARD_PATTERN = '^[XO-]{9}[0-2]$';
export const PASSWORD_MIN_LENGTH = 10;
export const PASSWORD_MAX_LENGTH = 50;

/** Whether the whole text matches one of the patterns above. */
export function matchesPattern(pattern: string, text: string): boolean {
  return new RegExp(pattern).test(text);
}

export const emailSchema = string({ format: 'email', pattern: EMAIL_PATTERN });
export const usernameSchema = string({ maxLength: 20, pattern: USERNAME_PATTERN, unique: true });
export const userSlugSchema = string({ minLength: 3, maxLength: 20, pattern: USER_SLUG_PATTERN });
export const groupSlugSchema = string({ maxLength: 20, pattern: GROUP_SLUG_PATTERN, unique: true });
export const groupLowerSlugSchema = string({ maxLength: 20, pattern: GROUP_LOWER_SLUG_PATTERN, unique: true });
export const sessionIdSchema = string({ maxLength: 44, pattern: SESSION_ID_PATTERN });
export const passwordSchema = string({ minLength: PASSWORD_MIN_LENGTH, maxLength: PASSWORD_MAX_LENGTH });
export const colorSchema = string({ length: 6, pattern: COLOR_PATTERN });
export const otpCodeSchema = string({ length: 7, pattern: OTP_CODE_PATTERN });

// ---- enumerations ----

export const FRIENDSHIP_STATUSES = ['befriended', 'theyOffered', 'youOffered', 'none'] as const;
export type FriendshipStatus = (typeof FRIENDSHIP_STATUSES)[number];
export const ACHIEVEMENT_TIERS = ['tin', 'bronze', 'silver', 'gold', 'tritium'] as const;
export type AchievementTier = (typeof ACHIEVEMENT_TIERS)[number];
export const GROUP_PERMISSIONS = ['read', 'write', 'manage_content', 'manage_users', 'manage_mods'] as const;
export type GroupPermission = (typeof GROUP_PERMISSIONS)[number];
export const CHAT_PERMISSIONS = ['chat_list_messages', 'chat_post', 'chat_join_video', 'chat_manage'] as const;
export type ChatPermission = (typeof CHAT_PERMISSIONS)[number];
export const IMAGE_UPLOAD_REASONS = [
  'PostAttachment',
  'ChannelLogo',
  'ProfilePicture',
  'ActiveChannelBackground',
  'AwayChannelBackground',
] as const;
export type ImageUploadReason = (typeof IMAGE_UPLOAD_REASONS)[number];
export const MESSAGE_EVENT_TYPES = ['new', 'edit', 'delete', 'read'] as const;
export type MessageEventType = (typeof MESSAGE_EVENT_TYPES)[number];
export const CALL_EVENT_TYPES = ['started', 'ended', 'participant_joined', 'participant_left'] as const;
export type CallEventType = (typeof CALL_EVENT_TYPES)[number];
export const REACTION_TYPES = ['👍', '👎', '👏', '👋', '👌', '💖', '♥️', '🧡', '💙', '💜', '💛', '💚', '🤍', '🖤', '🤎', '💔'] as const;
export type ReactionType = (typeof REACTION_TYPES)[number];
export const DM_PREFERENCES = ['open', 'friends', 'closed'] as const;
export type DmPreference = (typeof DM_PREFERENCES)[number];
export const SUBSCRIPTION_TIERS = ['free', 'plus', 'pro'] as const;
export type SubscriptionTier = (typeof SUBSCRIPTION_TIERS)[number];
export const HOT_POST_RANGES = ['hour', 'day', 'week', 'month', 'year'] as const;
export type HotPostRange = (typeof HOT_POST_RANGES)[number];
export const DEVICE_PLATFORMS = ['ios', 'android', 'web'] as const;
export type DevicePlatform = (typeof DEVICE_PLATFORMS)[number];
export const CHAT_TYPES = ['dm', 'group'] as const;
export type ChatType = (typeof CHAT_TYPES)[number];
export const CHAT_CANDIDATE_TYPES = ['friend', 'interaction', 'search'] as const;
export type ChatCandidateType = (typeof CHAT_CANDIDATE_TYPES)[number];
export const CALL_TYPES = ['chat', 'group'] as const;
export type CallType = (typeof CALL_TYPES)[number];
export const GAME_STATUSES = ['ga', 'wip', 'maintenance', 'ea', 'planned'] as const;
export type GameStatus = (typeof GAME_STATUSES)[number];
export const MATCH_PROPOSAL_STATUSES = ['pending', 'accepted', 'rejected'] as const;
export type MatchProposalStatus = (typeof MATCH_PROPOSAL_STATUSES)[number];
export const LEADERBOARD_COLUMN_FORMATS = ['number', 'bigint', 'text', 'time'] as const;
export type LeaderboardColumnFormat = (typeof LEADERBOARD_COLUMN_FORMATS)[number];
export const SORT_DIRECTIONS = ['asc', 'desc'] as const;
export type SortDirection = (typeof SORT_DIRECTIONS)[number];
export const SCORE_FRAME_SIZES = ['hour', 'day', 'week', 'month', 'quarter', 'year'] as const;
export type ScoreFrameSize = (typeof SCORE_FRAME_SIZES)[number];
export const SHOP_CATEGORIES = ['cosmetic', 'game_item', 'booster'] as const;
export type ShopCategory = (typeof SHOP_CATEGORIES)[number];
export const QUELLUM_PACKS = ['pack1', 'pack2', 'pack3', 'pack4', 'pack5', 'pack6'] as const;
export type QuellumPack = (typeof QUELLUM_PACKS)[number];
export const CHECKOUT_INTERVALS = ['monthly', 'yearly'] as const;
export type CheckoutInterval = (typeof CHECKOUT_INTERVALS)[number];
export const ORBIX_DIFFICULTIES = ['novice', 'easy', 'medium', 'hard'] as const;
export type OrbixDifficulty = (typeof ORBIX_DIFFICULTIES)[number];
export const POST_BODY_TYPES = ['plaintext', 'markdown'] as const;
export type PostBodyType = (typeof POST_BODY_TYPES)[number];
export const THEME_MODES = ['dark', 'light', 'auto'] as const;
export type ThemeMode = (typeof THEME_MODES)[number];
export const EMAIL_DIGESTS = ['none', 'daily', 'weekly'] as const;
export type EmailDigest = (typeof EMAIL_DIGESTS)[number];
export const PROPOSAL_FILTERS = ['sent', 'received'] as const;
export type ProposalFilter = (typeof PROPOSAL_FILTERS)[number];

export const ANALYTIC_EVENT_TYPES = [
  'button_click', 'link_click', 'form_submit', 'form_error', 'page_view', 'page_exit', 'navigation',
  'profile_view', 'group_view', 'post_create', 'post_view', 'post_like', 'post_share', 'post_delete',
  'comment_create', 'video_play', 'video_pause', 'video_complete', 'image_view', 'image_zoom', 'login',
  'logout', 'signup', 'profile_edit', 'game_start', 'game_end', 'game_pause', 'level_complete',
  'achievement_unlock', 'achievement_view', 'leaderboard_view', 'friend_request', 'friend_accept',
  'follow_user', 'unfollow_user', 'message_send', 'group_join', 'group_leave', 'search', 'filter_apply',
  'sort_change', 'error', 'crash', 'timeout', 'feature_discovery', 'tooltip_view', 'modal_open',
  'modal_close', 'add_to_cart', 'remove_from_cart', 'checkout_start', 'purchase_complete',
] as const;
export type AnalyticEventType = (typeof ANALYTIC_EVENT_TYPES)[number];
/** The values of `AnalyticEventType` by name, e.g. `AnalyticEventType.page_view`. */
export const AnalyticEventType = Object.freeze(
  Object.fromEntries(ANALYTIC_EVENT_TYPES.map((v) => [v, v])) as { readonly [K in AnalyticEventType]: K },
);

// ---- accepted media types and the ready picker texts ----

export const IMAGE_MEDIA_TYPES = ['image/png', 'image/jpg', 'image/jpeg', 'image/gif', 'image/webp'] as const;
export const VIDEO_MEDIA_TYPES = ['video/mov', 'video/mp4'] as const;
export const AUDIO_MEDIA_TYPES = ['audio/mpeg', 'audio/mp3', 'audio/aac', 'audio/wav', 'audio/ogg', 'audio/webm'] as const;
export const ATTACHMENT_MEDIA_TYPES = [...IMAGE_MEDIA_TYPES, ...VIDEO_MEDIA_TYPES] as const;
export type ImageMediaType = (typeof IMAGE_MEDIA_TYPES)[number];
export type VideoMediaType = (typeof VIDEO_MEDIA_TYPES)[number];
export type AudioMediaType = (typeof AUDIO_MEDIA_TYPES)[number];
export type AttachmentMediaType = (typeof ATTACHMENT_MEDIA_TYPES)[number];
/** File picker text for images: "image/png, image/jpg, image/jpeg, image/gif, image/webp". */
export const IMAGE_PICKER_ACCEPT = IMAGE_MEDIA_TYPES.join(', ');
/** File picker text for images and videos. */
export const MEDIA_PICKER_ACCEPT = ATTACHMENT_MEDIA_TYPES.join(', ');

// ---- records ----

const id = () => bigint();
const created = () => date({ default: 'CURRENT_TIMESTAMP' });
const kept = () => date({ generated: true });

export const UserSchema = object(
  {
    banned: date(),
    confirmed: date(),
    bio: string({ maxLength: 1024 }),
    bot: boolean({ description: 'Whether or not this user is a bot' }),
    groupLimit: number({ minimum: 0, description: 'Maximum number of groups this user can create' }),
    chatColor: colorSchema,
    id: id(),
    joined: date(),
    live: boolean(),
    profilePicture: string(),
    staff: boolean({ description: 'Whether the user is a member of Kova staff' }),
    username: usernameSchema,
    channelLimit: number(),
    slug: userSlugSchema,
    points: bigint(),
    postCount: bigint(),
    lastLogin: date(),
    lastSuper: date(),
    owner: bigint(),
    name: string({ minLength: 3, maxLength: 30 }),
    created: created(),
    updated: date(),
    deleted: date(),
    favoriteBadges: list(bigint()),
    favoriteItems: list(bigint(), { description: "User's favorite collectible items to display on profile" }),
    equippedItems: freeRecord(),
    dmPreference: enumOf(DM_PREFERENCES, {
      description: 'DM preference: open (anyone), friends (friends only), closed (no DMs)',
    }),
    pinnedPost: bigint({ description: 'Post ID pinned to the top of the user profile' }),
    subscriptionTier: enumOf(SUBSCRIPTION_TIERS, { description: 'Subscription tier: free, plus (Kova+), or pro' }),
    subscriptionExpires: date({ description: 'When the current subscription expires' }),
  },
  ['bot', 'groupLimit', 'id', 'joined', 'live', 'staff', 'username', 'slug', 'points', 'postCount', 'lastLogin', 'lastSuper', 'created'],
  { title: 'User' },
);
export type User = TypeOf<typeof UserSchema>;

export const UserPreferencesSchema = object(
  {
    id: id(),
    theme: string({ maxLength: 32 }),
    mode: enumOf(THEME_MODES),
    language: string({ maxLength: 10 }),
    reduceMovement: boolean(),
    notifyMentions: boolean(),
    notifyReplies: boolean(),
    notifyLikes: boolean(),
    notifyFollows: boolean(),
    notifyFriendRequests: boolean(),
    notifyDirectMessages: boolean(),
    notifyGroupActivity: boolean(),
    notifyAchievements: boolean(),
    pushEnabled: boolean(),
    emailEnabled: boolean(),
    emailDigest: enumOf(EMAIL_DIGESTS),
    quietHoursStart: number({ minimum: 0, maximum: 23 }),
    quietHoursEnd: number({ minimum: 0, maximum: 23 }),
    quietHoursEnabled: boolean(),
    created: created(),
    updated: date(),
  },
  ['id'],
  { title: 'UserPreferences' },
);
export type UserPreferences = TypeOf<typeof UserPreferencesSchema>;

export const ChatSchema = object(
  {
    id: id(),
    type: enumOf(CHAT_TYPES),
    name: string({ maxLength: 100 }),
    creator: bigint(),
    groupId: bigint(),
    created: created(),
    updated: date(),
    lastMessageAt: date(),
    lastMessagePreview: string({ maxLength: 100 }),
    deleted: date(),
  },
  ['id', 'type', 'creator', 'created'],
  { title: 'Chat' },
);
export type Chat = TypeOf<typeof ChatSchema>;

export const ChatMemberSchema = object(
  {
    chat: bigint(),
    user: bigint(),
    joined: created(),
    lastReadAt: date(),
    lastReadMessageId: bigint(),
    muted: boolean(),
    left: date(),
  },
  ['chat', 'user', 'joined'],
  { title: 'ChatMember' },
);
export type ChatMember = TypeOf<typeof ChatMemberSchema>;

export const MessageSchema = object(
  {
    id: id(),
    chat: bigint(),
    author: bigint(),
    content: string({ maxLength: 2000 }),
    attachments: list(bigint(), { maxItems: 10 }),
    replyTo: bigint(),
    created: created(),
    updated: date(),
    deleted: date(),
  },
  ['id', 'chat', 'author', 'content', 'created'],
  { title: 'Message' },
);
export type Message = TypeOf<typeof MessageSchema>;

export const ChatEntrySchema = object(
  {
    chat: ChatSchema,
    members: list(ChatMemberSchema),
    users: list(UserSchema, { description: 'the participants' }),
    unreadCount: integer({ description: 'messages the caller has not read' }),
  },
  ['chat', 'members', 'users', 'unreadCount'],
  { title: 'ChatEntry' },
);
export type ChatEntry = TypeOf<typeof ChatEntrySchema>;

export const ChatEventSchema = object(
  {
    type: enumOf(MESSAGE_EVENT_TYPES),
    message: MessageSchema,
    chatId: bigint(),
    userId: bigint(),
    messageId: bigint(),
  },
  ['type', 'chatId'],
  { title: 'ChatEvent' },
);
export type ChatEvent = TypeOf<typeof ChatEventSchema>;

export const ChatCandidateSchema = object(
  { user: UserSchema, type: enumOf(CHAT_CANDIDATE_TYPES) },
  ['user', 'type'],
  { title: 'ChatCandidate' },
);
export type ChatCandidate = TypeOf<typeof ChatCandidateSchema>;

export const NotificationSchema = object(
  {
    id: id(),
    user: bigint(),
    title: string({ minLength: 5, maxLength: 50 }),
    subtitle: string({ maxLength: 50 }),
    body: string({ maxLength: 1000 }),
    icon: string({ minLength: 5, maxLength: 120 }),
    href: string({ maxLength: 120 }),
    posted: created(),
    read: date(),
    deleted: date(),
    points: number(),
    quellum: number(),
    autotheme: boolean(),
    /** what happened ("friendRequest" …), for the interface to word it in the reader's language */
    type: string({ maxLength: 40 }),
    /** the texts its words are made of ({name: "ember"}) */
    data: freeRecord(),
  },
  ['id', 'user', 'title', 'body', 'icon', 'posted'],
  { title: 'Notification' },
);
export type Notification = TypeOf<typeof NotificationSchema>;

export const PostSchema = object(
  {
    id: id(),
    body: string({ minLength: 1, maxLength: 1337 }),
    bodyType: enumOf(POST_BODY_TYPES),
    echoes: bigint(),
    group: bigint(),
    hashtags: list(bigint()),
    author: bigint(),
    likes: bigint(),
    loves: bigint(),
    views: bigint(),
    publish: date(),
    replies: bigint(),
    title: string({ minLength: 1, maxLength: 100 }),
    thread: list(bigint()),
    shortcode: string({ maxLength: 22, pattern: '^[a-zA-Z0-9]{0,22}$' }),
    replyTo: bigint(),
    echoing: bigint(),
    attachments: list(bigint(), { maxItems: 256 }),
    created: created(),
    updated: date(),
    deleted: date(),
    editHistory: list(object({ body: string(), editedAt: string() })),
    ogImage: string({ maxLength: 200 }),
    score: bigint(),
  },
  ['id', 'echoes', 'author', 'likes', 'publish', 'replies', 'created'],
  { title: 'Post' },
);
export type Post = TypeOf<typeof PostSchema>;

export interface Thread {
  focus: bigint;
  replyTo?: bigint;
  replies?: Thread[];
}
const threadProperties: Record<string, Schema<any>> = { focus: bigint(), replyTo: bigint() };
export const ThreadSchema: Schema<Thread> = typed<Thread>({
  type: 'object',
  title: 'Thread',
  properties: threadProperties,
  required: ['focus'],
});
// the reply tree refers to itself: each reply is a Thread
threadProperties.replies = list(ThreadSchema, { description: 'the direct replies, each with its own replies' });

export const ReactionSchema = object(
  { userId: bigint(), postId: bigint(), created: date(), updated: date(), type: string() },
  ['userId', 'postId', 'created', 'type'],
  { title: 'Reaction' },
);
export type Reaction = TypeOf<typeof ReactionSchema>;

export const PostLikeSchema = object({ userId: bigint(), postId: bigint(), created: created() }, ['userId', 'postId', 'created'], {
  title: 'PostLike',
});
export type PostLike = TypeOf<typeof PostLikeSchema>;

export const FileSchema = object(
  {
    id: id(),
    duration: number(),
    hostId: string({ maxLength: 100 }),
    width: number(),
    height: number(),
    modified: date(),
    size: number(),
    status: string(),
    thumbnail: string(),
    creator: bigint(),
    post: bigint(),
    created: created(),
    updated: date(),
    type: string({ maxLength: 100 }),
    host: string({ maxLength: 100 }),
    reason: string({ maxLength: 25 }),
    supertype: string({ maxLength: 50 }),
  },
  ['id', 'hostId', 'status', 'creator', 'created', 'type', 'host', 'supertype'],
  { title: 'File' },
);
/** An uploaded file of the service (not the page's File object). */
export type File = TypeOf<typeof FileSchema>;
export type ServiceFile = File;

export const FileDraftSchema = object(
  {
    creator: bigint(),
    post: bigint(),
    id: id(),
    uploadURL: string(),
    created: created(),
    filename: string({ maxLength: 100 }),
    type: string({ maxLength: 100 }),
    host: string({ maxLength: 100 }),
    size: number(),
    width: number(),
    height: number(),
    length: number(),
    hostId: string({ maxLength: 100 }),
    reason: string({ maxLength: 25 }),
    supertype: string({ maxLength: 10 }),
  },
  ['creator', 'id', 'uploadURL', 'created', 'type', 'host'],
  { title: 'FileDraft' },
);
export type FileDraft = TypeOf<typeof FileDraftSchema>;

export const ImageSchema = object(
  {
    id: id(),
    requireSignedURLs: boolean({ default: false }),
    variants: list(string()),
    channel: string(),
    uploader: bigint(),
    created: created(),
  },
  ['id', 'requireSignedURLs', 'created'],
  { title: 'Image' },
);
export type Image = TypeOf<typeof ImageSchema>;

export const GroupSchema = object(
  {
    id: id(),
    slug: groupSlugSchema,
    lowerSlug: groupLowerSlugSchema,
    name: string({ minLength: 3, maxLength: 30, pattern: GROUP_NAME_PATTERN }),
    creator: bigint(),
    owner: bigint(),
    created: created(),
    private: boolean(),
    icon: string({ maxLength: 30 }),
    background: string({ maxLength: 30 }),
    updated: date(),
    members: bigint(),
    isolated: date(),
    deleted: date(),
    pinnedPosts: list(bigint(), { maxItems: 3, description: 'Post IDs pinned to the top of the group feed (max 3)' }),
  },
  ['id', 'slug', 'lowerSlug', 'name', 'creator', 'owner', 'created', 'private', 'members'],
  { title: 'Group' },
);
export type Group = TypeOf<typeof GroupSchema>;

export const GroupMembershipSchema = object(
  {
    group: bigint(),
    user: bigint(),
    created: created(),
    updated: created(),
    permissions: list(enumOf(GROUP_PERMISSIONS)),
  },
  ['group', 'user', 'created', 'updated', 'permissions'],
  { title: 'GroupMembership' },
);
export type GroupMembership = TypeOf<typeof GroupMembershipSchema>;

export const GroupRoleSchema = object(
  {
    id: id(),
    group: bigint(),
    name: string({ maxLength: 50 }),
    permissions: list(enumOf(GROUP_PERMISSIONS)),
    defaultChatPermissions: list(enumOf(CHAT_PERMISSIONS)),
    color: colorSchema,
    position: number(),
    created: created(),
    updated: date(),
  },
  ['id', 'group', 'name', 'permissions', 'position', 'created'],
  { title: 'GroupRole' },
);
export type GroupRole = TypeOf<typeof GroupRoleSchema>;

export const GroupRoleGrantSchema = object(
  { user: bigint(), group: bigint(), role: bigint(), created: created() },
  ['user', 'group', 'role', 'created'],
  { title: 'GroupRoleGrant' },
);
export type GroupRoleGrant = TypeOf<typeof GroupRoleGrantSchema>;

export const GroupRoleChatPermissionsSchema = object(
  {
    role: bigint(),
    chat: bigint(),
    permissions: list(enumOf(CHAT_PERMISSIONS)),
    created: created(),
    updated: date(),
  },
  ['role', 'chat', 'permissions', 'created'],
  { title: 'GroupRoleChatPermissions' },
);
export type GroupRoleChatPermissions = TypeOf<typeof GroupRoleChatPermissionsSchema>;

export const CallSchema = object(
  {
    id: id(),
    roomName: string({ maxLength: 255 }),
    callType: string({ maxLength: 50 }),
    referenceId: bigint(),
    startedAt: created(),
    endedAt: date(),
    maxParticipants: number({ default: 0 }),
    createdBy: bigint(),
  },
  ['id', 'roomName', 'callType', 'referenceId', 'startedAt'],
  { title: 'Call' },
);
export type Call = TypeOf<typeof CallSchema>;

export const CallEventSchema = object(
  {
    type: enumOf(CALL_EVENT_TYPES),
    callId: bigint(),
    referenceId: bigint({ description: 'the chat or group' }),
    callType: string({ description: '"chat" or "group"' }),
    userId: bigint({ description: 'the participant who joined or left' }),
    roomName: string(),
  },
  ['type', 'referenceId', 'callType'],
  { title: 'CallEvent' },
);
export type CallEvent = TypeOf<typeof CallEventSchema>;

export const AchievementSchema = object(
  {
    description: string(),
    id: id(),
    icon: string({ minLength: 1, maxLength: 100 }),
    name: string({ minLength: 1, maxLength: 100 }),
    points: number(),
    tier: enumOf(ACHIEVEMENT_TIERS),
    game: number(),
    created: date(),
    updated: date(),
  },
  ['id', 'icon', 'name', 'points', 'created'],
  { title: 'Achievement' },
);
export type Achievement = TypeOf<typeof AchievementSchema>;

export const AchievementGrantSchema = object(
  { achievement: bigint(), user: bigint(), granted: created(), game: number(), updated: kept() },
  ['achievement', 'user', 'granted'],
  { title: 'AchievementGrant' },
);
export type AchievementGrant = TypeOf<typeof AchievementGrantSchema>;

export const BadgeSchema = object(
  {
    description: string(),
    id: id(),
    icon: string({ minLength: 1, maxLength: 100 }),
    name: string({ minLength: 1, maxLength: 100 }),
    created: date(),
    updated: date(),
  },
  ['id', 'icon', 'name', 'created'],
  { title: 'Badge' },
);
export type Badge = TypeOf<typeof BadgeSchema>;

export const BadgeGrantSchema = object(
  { badge: bigint(), user: bigint(), granted: created(), updated: kept() },
  ['badge', 'user', 'granted'],
  { title: 'BadgeGrant' },
);
export type BadgeGrant = TypeOf<typeof BadgeGrantSchema>;

export const GameSchema = object(
  {
    background: string(),
    developer: number(),
    homepage: string(),
    icon: string(),
    id: number({ unique: true }),
    slug: string({ unique: true }),
    publisher: number(),
    thumbnail: string(),
    title: string(),
    description: string(),
    status: enumOf(GAME_STATUSES),
    nsfw: boolean(),
    created: created(),
    updated: kept(),
    public: boolean(),
  },
  ['developer', 'id', 'slug', 'title', 'status', 'nsfw', 'created'],
  { title: 'Game' },
);
export type Game = TypeOf<typeof GameSchema>;

export const DeveloperSchema = object(
  {
    id: number(),
    homepage: string(),
    name: string({ maxLength: 100 }),
    thumbnail: string(),
    created: created(),
    updated: kept(),
  },
  ['id', 'homepage', 'name', 'created'],
  { title: 'Developer' },
);
export type Developer = TypeOf<typeof DeveloperSchema>;

export const PublisherSchema = object(
  {
    id: number(),
    homepage: string({ minLength: 1, maxLength: 50 }),
    name: string({ minLength: 1, maxLength: 50 }),
    created: created(),
    updated: date(),
  },
  ['id', 'homepage', 'name', 'created'],
  { title: 'Publisher' },
);
export type Publisher = TypeOf<typeof PublisherSchema>;

export const LeaderboardSchema = object(
  {
    game: bigint(),
    description: string({ maxLength: 1000 }),
    owner: bigint(),
    id: id(),
    title: string({ maxLength: 50 }),
    creator: bigint(),
    created: created(),
    updated: date(),
    columnNames: list(string()),
    columnFormats: list(enumOf(LEADERBOARD_COLUMN_FORMATS)),
    columnOrders: list(enumOf(SORT_DIRECTIONS)),
    public: boolean({ default: false }),
  },
  ['game', 'owner', 'id', 'creator', 'created', 'updated'],
  { title: 'Leaderboard' },
);
export type Leaderboard = TypeOf<typeof LeaderboardSchema>;

export const ScoreSchema = object(
  {
    id: id(),
    user: bigint(),
    channel: bigint(),
    reports: number(),
    columns: list(string()),
    leaderboard: bigint(),
    game: number(),
    created: created(),
    updated: kept(),
    deleted: date(),
    verified: date(),
    verifiers: list(bigint()),
    stream: string({ maxLength: 100 }),
  },
  ['id', 'user', 'reports', 'columns', 'leaderboard', 'game', 'created', 'updated'],
  { title: 'Score' },
);
export type Score = TypeOf<typeof ScoreSchema>;

export const MatchProposalSchema = object(
  {
    created: created(),
    from: bigint(),
    game: number(),
    id: id(),
    to: bigint(),
    status: enumOf(MATCH_PROPOSAL_STATUSES),
    updated: date(),
  },
  ['created', 'from', 'game', 'id', 'to', 'status'],
  { title: 'MatchProposal' },
);
export type MatchProposal = TypeOf<typeof MatchProposalSchema>;

export const OrbixMatchSchema = object(
  {
    id: id(),
    X: bigint({ description: 'the user playing "X"' }),
    O: bigint({ description: 'the user playing "O"' }),
    board: string({ length: 10, pattern: ORBIX_BOARD_PATTERN }),
    turn: number(),
    whoseTurn: bigint(),
    created: created(),
    updated: date(),
    lastTurn: date(),
    winner: bigint(),
  },
  ['id', 'X', 'O', 'board', 'turn', 'created'],
  { title: 'OrbixMatch' },
);
export type OrbixMatch = TypeOf<typeof OrbixMatchSchema>;

export const ShopItemSchema = object(
  {
    id: id(),
    name: string(),
    description: string(),
    icon: string(),
    category: enumOf(SHOP_CATEGORIES),
    itemType: string(),
    price: integer(),
    data: freeRecord(),
    stock: integer(),
    active: boolean(),
  },
  ['id', 'name', 'icon', 'category', 'itemType', 'price', 'active'],
  { title: 'shopItemResponse' },
);
export type ShopItem = TypeOf<typeof ShopItemSchema>;

export const PurchaseSchema = object(
  { id: id(), item: ShopItemSchema, quantity: integer(), quellumSpent: integer(), created: string() },
  ['id', 'item', 'quantity', 'quellumSpent', 'created'],
  { title: 'purchaseResponse' },
);
export type Purchase = TypeOf<typeof PurchaseSchema>;

// Records the interface does not read: declared loosely, with the fields their description names.
export const ItemSchema = freeRecord({ title: 'Item', description: 'a collectible item definition' });
export const InventoryItemSchema = freeRecord({ title: 'InventoryItem' });
export const RecipeSchema = freeRecord({ title: 'Recipe' });
export const CraftingLogEntrySchema = freeRecord({ title: 'CraftingLogEntry' });
export const ChannelSchema = freeRecord({ title: 'Channel' });
export const ChannelSensitivesSchema = freeRecord({ title: 'ChannelSensitives' });
export const ChannelMessageSchema = freeRecord({ title: 'ChannelMessage' });
export const AudioSchema = freeRecord({ title: 'Audio' });
export const DocumentSchema = freeRecord({ title: 'Document' });
export const BounceStatsSchema = freeRecord({ title: 'BounceStats' });
export const RouteMetricSchema = freeRecord({ title: 'RouteMetric' });
export const DregmoorSaveSchema = object({ purchases: list(freeRecord()), money: number() }, [], {
  title: 'DregmoorSave',
  additionalProperties: true,
});
export const PellomScoreReportSchema = object(
  { bits: number(), bytes: number(), score: number(), time: number(), start: number(), finish: number() },
  [],
  { title: 'PellomScoreReport', additionalProperties: true },
);
export type Item = Record<string, unknown>;
export type InventoryItem = Record<string, unknown>;
export type Recipe = Record<string, unknown>;
export type CraftingLogEntry = Record<string, unknown>;
export type Channel = Record<string, unknown>;
export type ChannelSensitives = Record<string, unknown>;
export type ChannelMessage = Record<string, unknown>;
export type Audio = Record<string, unknown>;
export type Document = Record<string, unknown>;
export type BounceStats = Record<string, unknown>;
export type RouteMetric = Record<string, unknown>;
export type DregmoorSave = TypeOf<typeof DregmoorSaveSchema>;
export type PellomScoreReport = TypeOf<typeof PellomScoreReportSchema>;

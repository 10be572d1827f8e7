// The route table: every route of the platform's service, keyed by name. The client reads four
// fields of a definition (request, response, stream, method); the rest documents the service.
// The URL path is derived from the name (routePath), never written by hand. Whether a route needs a
// session and its rate limit come from routeRules.json, from which the service's list is built.
import {
  AchievementGrantSchema,
  AchievementSchema,
  ANALYTIC_EVENT_TYPES,
  BadgeSchema,
  CALL_EVENT_TYPES,
  CallEventSchema,
  CallSchema,
  CALL_TYPE_PATTERN,
  ChatCandidateSchema,
  ChatEntrySchema,
  ChatEventSchema,
  ChatSchema,
  CHECKOUT_INTERVALS,
  DeveloperSchema,
  DEVICE_PLATFORMS,
  DM_PREFERENCES,
  emailSchema,
  FileDraftSchema,
  FileSchema,
  FRIENDSHIP_STATUSES,
  GameSchema,
  GROUP_NAME_PATTERN,
  GroupMembershipSchema,
  GroupSchema,
  groupSlugSchema,
  HOT_POST_RANGES,
  ATTACHMENT_MEDIA_TYPES,
  IMAGE_UPLOAD_REASONS,
  LeaderboardSchema,
  MatchProposalSchema,
  MESSAGE_EVENT_TYPES,
  MessageSchema,
  NotificationSchema,
  ORBIX_DIFFICULTIES,
  OrbixMatchSchema,
  otpCodeSchema,
  passwordSchema,
  PostLikeSchema,
  PostSchema,
  PROPOSAL_FILTERS,
  PurchaseSchema,
  QUELLUM_PACKS,
  REACTION_TYPES,
  ReactionSchema,
  SCORE_FRAME_SIZES,
  ScoreSchema,
  sessionIdSchema,
  SHOP_CATEGORIES,
  ShopItemSchema,
  SORT_DIRECTIONS,
  SUBSCRIPTION_TIERS,
  ThreadSchema,
  USER_SLUG_PATTERN,
  usernameSchema,
  UserPreferencesSchema,
  UserSchema,
  PellomScoreReportSchema,
  DregmoorSaveSchema,
  BounceStatsSchema,
  RouteMetricSchema,
  ItemSchema,
  InventoryItemSchema,
  RecipeSchema,
  CraftingLogEntrySchema,
  ChannelSchema,
  ChannelSensitivesSchema,
  ImageSchema,
  AudioSchema,
  DocumentSchema,
  BadgeGrantSchema,
  PublisherSchema,
} from './records';
import {
  anyValue,
  bigint,
  boolean,
  date,
  enumOf,
  freeRecord,
  integer,
  list,
  number,
  object,
  oneOf,
  string,
  type ObjectSchema,
  type RecordOf,
  type Schema,
} from './schema';
import rules from './routeRules.json';

export const ROUTE_CATEGORIES = [
  'Account', 'Achievements', 'Admin', 'Analytics', 'Authentication', 'Badges', 'Blocking', 'Calls',
  'Channels', 'Discovery', 'Friendship', 'Games', 'Groups', 'Items', 'Lists', 'Media', 'Messaging',
  'Metrics', 'Moderation', 'Notifications', 'OAuth', 'Polls', 'Posts', 'Privacy', 'Search', 'Shop',
  'Social', 'Testing', 'Uncategorized', 'Users',
] as const;
export type RouteCategory = (typeof ROUTE_CATEGORIES)[number];

export interface RateLimit {
  requests: number;
  period: string;
  scope: 'ip';
}

export interface RouteExample {
  title: string;
  description: string;
  request: unknown;
  response: unknown;
  status: number;
}

export interface RouteError {
  code: number;
  title: string;
  description: string;
  resolution: string;
  example: { error: string; message: string };
}

/** One route. `request`, `response`, `stream` and `method` carry behaviour; the rest documents. */
export interface RouteDefinition<Req = unknown, Res = unknown> {
  readonly request?: Schema<Req>;
  readonly response?: Schema<Res>;
  readonly stream?: true | { readonly tweakRequest: Schema<any> };
  readonly method?: 'POST';
  readonly authenticated: boolean;
  readonly throws?: readonly number[];
  readonly title?: string;
  readonly description?: string;
  readonly category: RouteCategory;
  readonly tags?: readonly string[];
  readonly relatedEndpoints?: readonly string[];
  readonly since?: string;
  readonly notes?: readonly string[];
  readonly examples?: readonly RouteExample[];
  readonly errors?: readonly RouteError[];
  readonly path: string;
  readonly rateLimit?: RateLimit;
}

type RouteInput = Omit<RouteDefinition<any, any>, 'path' | 'authenticated' | 'rateLimit'>;

/** "/" and the name with "-" before every capital A-Z, all lower case: amIFollowing → /am-i-following. */
export function routePath(name: string): string {
  return '/' + name.replace(/[A-Z]/g, (c) => '-' + c).toLowerCase();
}

// ---- shorthands ----

const uid = () => bigint();
const users = () => list(UserSchema);
/** a bare 64-bit identifier of another user */
const user = () => bigint({ description: 'the user' });
/** single-field request declaration: a record with exactly one property */
function field<const N extends string, S extends Schema<any>>(name: N, schema: S): ObjectSchema<Record<N, S>, N, RecordOf<Record<N, S>, N>>;
function field<const N extends string, S extends Schema<any>>(
  name: N,
  schema: S,
  required: false,
): ObjectSchema<Record<N, S>, never, RecordOf<Record<N, S>, never>>;
function field(name: string, schema: Schema<any>, required = true): Schema<any> {
  return object({ [name]: schema }, required ? [name] : []);
}
/** request or response of a route whose full declaration the interface does not need */
const loose = () => anyValue({ description: 'declared by the service; not read by the interface' });
const success = () => object({ success: boolean() }, ['success']);
const std = [400, 401, 500] as const;
const std404 = [400, 401, 404, 500] as const;
const checkout = () => object({ checkoutUrl: string(), sessionId: string() }, ['checkoutUrl', 'sessionId']);


const definitions = {
  // ---- Account ----
  cancelAccountDeletion: { category: 'Account', request: loose(), response: loose() },
  confirmAccountDeletion: { category: 'Account', request: field('confirmationCode', string()), response: loose() },
  requestAccountDeletion: { category: 'Account', request: loose(), response: loose(), throws: [400, 401, 429, 500] },

  // ---- Achievements ----
  claimCollectable: { category: 'Achievements', request: field('id', bigint()) },
  listAchievements: {
    category: 'Achievements',
    title: 'List Achievements',
    throws: std404,
    request: field('game', number(), false),
    response: list(AchievementSchema),
    description: 'The achievements of the game, or of all games when none is given.',
  },

  // ---- Admin ----
  banUser: { category: 'Admin', request: loose(), response: loose() },
  getGithubPipelines: { category: 'Admin', request: field('limit', number(), false), response: loose() },
  getK8sDeployments: { category: 'Admin', request: field('namespace', string(), false), response: loose() },
  getNxProjects: { category: 'Admin', request: field('type', string(), false), response: loose() },
  listReports: { category: 'Admin', request: loose(), response: loose() },
  listRouteMetrics: { category: 'Admin', request: field('route', string(), false), response: list(RouteMetricSchema) },
  resolveReport: { category: 'Admin', request: loose(), response: loose() },
  triggerRedeployment: { category: 'Admin', request: loose(), response: loose() },
  unbanUser: { category: 'Admin', request: field('userId', bigint()), response: loose() },

  // ---- Analytics ----
  getMyStats: { category: 'Analytics', request: field('period', string(), false), response: loose() },
  getPostAnalytics: { category: 'Analytics', request: loose(), response: loose() },
  trackAnalytic: {
    category: 'Analytics',
    title: 'Track Analytics Event',
    throws: std,
    request: object(
      {
        action: enumOf(ANALYTIC_EVENT_TYPES),
        component: string({ maxLength: 50 }),
        url: string({ maxLength: 500 }),
        data: freeRecord(),
      },
      ['action'],
    ),
    description: 'Records a usage event; the service adds the user, the user agent and the referrer.',
  },

  // ---- Authentication ----
  attemptOtp: {
    category: 'Authentication',
    title: 'Attempt OTP Login',
    throws: std,
    request: object(
      { code: otpCodeSchema, email: emailSchema, token: string({ maxLength: 40 }) },
      ['code', 'email', 'token'],
    ),
    response: object({ sessionId: string() }, ['sessionId']),
    description: 'Signs in with the e-mailed one-time code; the session is also set as a "sessionId" cookie.',
  },
  loginUser: {
    category: 'Authentication',
    title: 'Login with Password',
    throws: [400, 401, 404, 500],
    request: object({ email: emailSchema, password: passwordSchema, captcha: string({ maxLength: 2000 }) }, [
      'email',
      'password',
      'captcha',
    ]),
    response: object({ sessionId: sessionIdSchema }, ['sessionId']),
    description: 'Signs in with e-mail address and password; the session is also set as a cookie.',
  },
  logoutUser: {
    category: 'Authentication',
    title: 'Logout User',
    throws: std,
    request: field('everywhere', boolean(), false),
    description: 'Ends the current session; with `everywhere` true, every session of the user.',
  },
  registerUser: { category: 'Authentication', request: loose() },
  requestLoginEmail: {
    category: 'Authentication',
    title: 'Request Login Email',
    throws: std,
    request: object({ email: emailSchema, captcha: string({ maxLength: 2000 }) }, ['email']),
    response: object({ token: string({ maxLength: 40 }) }),
    description: 'Starts password-less sign-in: a one-time code is e-mailed; token and code expire after 10 minutes.',
  },
  requestRegistrationEmail: {
    category: 'Authentication',
    title: 'Request Registration Email',
    throws: std,
    request: object({ email: emailSchema, captcha: string({ maxLength: 2000 }) }, ['email', 'captcha']),
    response: object({ token: string({ maxLength: 40 }) }),
    description: 'E-mails a 7-digit registration code valid for 10 minutes.',
  },
  submitRegistrationOtp: {
    category: 'Authentication',
    title: 'Submit Registration OTP',
    throws: std,
    request: object(
      {
        code: otpCodeSchema,
        email: emailSchema,
        username: usernameSchema,
        token: string({ maxLength: 40 }),
        agreed: boolean({ description: 'acceptance of the terms of service; must be true' }),
      },
      ['code', 'email', 'username', 'token', 'agreed'],
    ),
    description: 'Creates the account; its session arrives only as the "sessionId" cookie of the response.',
  },

  // ---- Badges ----
  listBadgeGrants: { category: 'Badges', request: field('user', bigint()), response: list(BadgeGrantSchema) },
  listBadges: { category: 'Badges', request: loose(), response: list(BadgeSchema) },

  // ---- Blocking ----
  blockUser: { category: 'Blocking', request: field('userId', bigint()), response: loose() },
  listBlockedUsers: { category: 'Blocking', request: loose(), response: loose() },
  unblockUser: { category: 'Blocking', request: field('userId', bigint()), response: loose() },

  // ---- Calls ----
  endCall: { category: 'Calls', request: field('callId', bigint()), response: loose() },
  getCallToken: {
    category: 'Calls',
    title: 'Get Call Token',
    throws: [400, 401, 403, 404, 500],
    request: object(
      {
        callType: string({ pattern: CALL_TYPE_PATTERN, description: '"chat" or "group"' }) as Schema<'chat' | 'group'>,
        referenceId: bigint({ description: 'the chat or group' }),
      },
      ['callType', 'referenceId'],
    ),
    response: object(
      { token: string(), url: string(), roomName: string(), displayName: string() },
      ['token', 'url', 'roomName', 'displayName'],
    ),
    description: 'An access token for the conferencing service (LiveKit) and the room of the chat or group.',
  },
  listActiveCalls: { category: 'Calls', request: loose(), response: list(CallSchema) },
  listenForCallEvents: { category: 'Calls', stream: true, response: CallEventSchema },
  startCall: { category: 'Calls', request: loose(), response: loose() },

  // ---- Channels ----
  createChannel: { category: 'Channels', request: field('name', string()), response: loose() },
  getChannel: { category: 'Channels', request: loose(), response: ChannelSchema },
  getChannelSensitives: { category: 'Channels', request: loose(), response: ChannelSensitivesSchema },
  getCurrentUserChannels: { category: 'Channels', request: loose(), response: list(ChannelSchema) },
  getMyChannel: { category: 'Channels', request: loose(), response: ChannelSchema },
  getUserChannels: { category: 'Channels', request: field('user', bigint()), response: list(ChannelSchema) },
  listMyChannels: { category: 'Channels', request: loose(), response: list(ChannelSchema) },
  setChannelLogo: { category: 'Channels', request: loose(), response: loose() },
  updateChannel: { category: 'Channels', request: loose(), response: loose() },

  // ---- Discovery ----
  getTrendingHashtags: { category: 'Discovery', request: loose(), response: loose() },

  // ---- Friendship ----
  acceptFriendRequest: {
    category: 'Friendship',
    title: 'Accept Friend Request',
    throws: [400, 401, 404, 409, 500],
    request: user(),
    description: 'Accepts the request the user sent; both become friends and are notified.',
  },
  createFriendRequest: {
    category: 'Friendship',
    title: 'Create Friend Request',
    throws: [400, 401, 404, 409, 500],
    request: user(),
    response: object({ id: string() }, ['id']),
    description: 'Asks the user for friendship; the recipient is notified.',
  },
  declineFriendRequest: {
    category: 'Friendship',
    title: 'Decline Friend Request',
    throws: std404,
    request: user(),
    description: 'Declines the request; the sender is not notified and may ask again.',
  },
  deleteFriendship: {
    category: 'Friendship',
    title: 'Delete Friendship',
    throws: std404,
    request: user(),
    description: 'Ends a friendship; both are notified.',
  },
  getFriendshipStatus: {
    category: 'Friendship',
    title: 'Get Friendship Status',
    throws: std404,
    request: user(),
    response: enumOf(FRIENDSHIP_STATUSES),
  },
  listFriends: {
    category: 'Friendship',
    title: 'List Friends',
    throws: std,
    response: users(),
    description: 'The friends of the signed-in user (pending requests not included).',
  },
  recindFriendRequest: {
    category: 'Friendship',
    title: 'Rescind Friend Request',
    throws: std404,
    request: user(),
    description: "Withdraws one's own pending request to the user.",
  },

  // ---- Games ----
  acceptMatchProposal: {
    category: 'Games',
    title: 'Accept Match Proposal',
    throws: [400, 401, 404, 409, 500],
    request: bigint({ description: 'the proposal' }),
    response: bigint({ description: 'the new match' }),
    description: 'Only the recipient may accept; the match starts at once.',
  },
  bounced: { category: 'Games', request: loose(), response: BounceStatsSchema },
  declineMatchProposal: {
    category: 'Games',
    title: 'Decline Match Proposal',
    throws: std404,
    request: bigint({ description: 'the proposal' }),
    description: 'Only the recipient; the proposer is notified.',
  },
  getLeaderboard: { category: 'Games', request: loose(), response: LeaderboardSchema },
  getMyHighScore: { category: 'Games', request: field('game', number()), response: loose() },
  getMyDregmoorSave: { category: 'Games', request: loose(), response: DregmoorSaveSchema },
  getOrbixGame: { category: 'Games', request: loose(), response: OrbixMatchSchema },
  listAchievementGrants: { category: 'Games', request: loose(), response: list(AchievementGrantSchema) },
  listDevelopers: { category: 'Games', request: loose(), response: list(DeveloperSchema) },
  listGames: {
    category: 'Games',
    title: 'List Games',
    throws: std,
    request: object({
      internal: boolean(),
      developer: integer(),
      publisher: integer(),
      hint: string({ maxLength: 100 }),
      mine: boolean(),
    }),
    response: object({ games: list(GameSchema), developers: list(DeveloperSchema), publishers: list(PublisherSchema) }),
    description: 'The games catalogue with the developers and publishers the returned games refer to.',
  },
  listHighScores: {
    category: 'Games',
    title: 'List High Scores',
    throws: std404,
    request: object(
      {
        leaderboard: bigint(),
        sortColumnIndex: number({ minimum: 0, maximum: 10 }),
        sortDirection: enumOf(SORT_DIRECTIONS),
        frameSize: enumOf(SCORE_FRAME_SIZES),
        framePoint: string({ format: 'date-time' }),
        includeMyRank: boolean(),
      },
      ['leaderboard'],
    ),
    response: object(
      {
        leaderboards: list(LeaderboardSchema),
        scores: list(ScoreSchema, { maxItems: 100 }),
        users: users(),
        myRank: object({
          rank: number(),
          score: oneOf(string(), number()),
          total: number(),
          user: bigint(),
          created: string(),
          columns: list(string()),
        }),
      },
      ['leaderboards', 'scores', 'users'],
    ),
  },
  listMatchProposals: {
    category: 'Games',
    title: 'List Match Proposals',
    throws: std,
    request: object({ game: number(), filter: enumOf(PROPOSAL_FILTERS) }),
    response: object({ proposals: list(MatchProposalSchema), users: users() }, ['proposals', 'users']),
  },
  listPublishers: { category: 'Games', request: loose(), response: list(PublisherSchema) },
  listOrbixMatches: {
    category: 'Games',
    title: 'List ORBIX Matches',
    throws: std,
    request: field('finished', boolean()),
    response: list(OrbixMatchSchema),
  },
  listenForAchievementGrants: {
    category: 'Games',
    title: 'Listen for Achievement Grants',
    throws: std404,
    stream: true,
    request: field('game', number(), false),
    response: list(AchievementGrantSchema),
    description: 'Pushes the achievement grants newly earned by the caller.',
  },
  listenForAchievements: { category: 'Games', stream: true, request: loose(), response: loose() },
  listenForProposalAcceptance: { category: 'Games', stream: true, request: field('id', bigint()), response: loose() },
  listenForOrbixPlays: {
    category: 'Games',
    title: 'Listen for ORBIX Plays',
    throws: std404,
    stream: true,
    request: bigint({ description: 'the match' }),
    response: OrbixMatchSchema,
    description: "Pushes the match's record after every move and change of state; ends when the match ends.",
  },
  listenToPoints: { category: 'Games', stream: true, request: loose(), response: loose() },
  newAiOrbixMatch: {
    category: 'Games',
    title: 'New AI ORBIX Match',
    throws: std,
    request: enumOf(ORBIX_DIFFICULTIES),
    response: OrbixMatchSchema,
  },
  placePiece: {
    category: 'Games',
    title: 'Place Piece (ORBIX Game)',
    throws: [400, 401, 404, 409, 500],
    request: object({ match: bigint(), square: number({ minimum: 0, maximum: 9 }) }, ['match', 'square']),
  },
  proposeMatch: {
    category: 'Games',
    title: 'Propose Game Match',
    throws: [400, 401, 404, 409, 500],
    request: object({ user: bigint(), game: number() }, ['user', 'game']),
    response: bigint({ description: 'the proposal' }),
  },
  reportPellomScore: { category: 'Games', request: PellomScoreReportSchema },
  streamOrbixMatch: { category: 'Games', stream: true, request: field('id', bigint()), response: OrbixMatchSchema },
  suggestGames: {
    category: 'Games',
    title: 'Suggest Games',
    throws: [400, 404, 500],
    request: field('prefix', string({ minLength: 1, maxLength: 20 })),
    response: list(GameSchema),
  },

  // ---- Groups ----
  createGroup: {
    category: 'Groups',
    title: 'Create Group',
    throws: [400, 401, 409, 500],
    request: object(
      {
        name: string({ minLength: 3, maxLength: 30, pattern: GROUP_NAME_PATTERN }),
        slug: groupSlugSchema,
        private: boolean(),
      },
      ['name', 'slug', 'private'],
    ),
    response: GroupSchema,
    description: 'The caller becomes owner and first member; 409 when the slug is taken.',
  },
  createGroupChat: {
    category: 'Groups',
    method: 'POST',
    title: 'Create Group Chat',
    throws: [400, 401, 403, 404],
    request: object({ groupId: bigint(), name: string({ maxLength: 100 }) }, ['groupId', 'name']),
    response: ChatSchema,
    description: 'Needs the group permission "manage_content" or ownership; a group holds at most 50 chats.',
  },
  createGroupRole: { category: 'Groups', request: loose(), response: loose() },
  deleteGroup: { category: 'Groups', request: field('id', bigint()) },
  deleteGroupRole: { category: 'Groups', request: loose() },
  getGroup: { category: 'Groups', request: bigint(), response: GroupSchema },
  getGroupBySlug: { category: 'Groups', request: string(), response: GroupSchema },
  getGroupMemberships: { category: 'Groups', request: loose(), response: list(GroupMembershipSchema) },
  getGroups: { category: 'Groups', request: list(bigint()), response: list(GroupSchema) },
  grantGroupRole: { category: 'Groups', request: loose(), response: loose() },
  joinGroup: {
    category: 'Groups',
    title: 'Join Group',
    throws: [400, 401, 404, 409, 500],
    request: bigint({ description: 'the group' }),
    response: GroupMembershipSchema,
    description: 'A public group admits at once; a private one records a join request.',
  },
  leaveGroup: {
    category: 'Groups',
    title: 'Leave Group',
    throws: std404,
    request: bigint({ description: 'the group' }),
    description: 'The owner cannot leave (401).',
  },
  listGroupChats: {
    category: 'Groups',
    title: 'List Group Chats',
    throws: [400, 404, 500],
    request: field('groupId', bigint()),
    response: object({ chats: list(ChatSchema), canManage: boolean() }, ['chats', 'canManage']),
  },
  listGroupMembers: {
    category: 'Groups',
    title: 'List Group Members',
    throws: std404,
    request: object(
      { groupId: bigint(), limit: integer({ minimum: 1, maximum: 200, default: 100 }), offset: integer({ minimum: 0 }) },
      ['groupId'],
    ),
    response: object({ members: list(GroupMembershipSchema), users: users() }, ['members', 'users']),
    description:
      'Members in the order they joined, with their User records. A private group answers 404 to non-members.',
  },
  listGroupMembershipVectors: { category: 'Groups', request: loose(), response: loose() },
  listGroupRoles: { category: 'Groups', request: loose(), response: loose() },
  listGroups: { category: 'Groups', request: loose(), response: loose() },
  listGroupsICreated: { category: 'Groups', request: loose(), response: loose() },
  listGroupsIOwn: { category: 'Groups', request: loose(), response: loose() },
  listGroupsImIn: {
    category: 'Groups',
    title: "List Groups I'm In",
    throws: std,
    response: object({ groups: list(GroupSchema), groupMemberships: list(GroupMembershipSchema) }, ['groups']),
  },
  listGroupsUnauthenticated: {
    category: 'Groups',
    title: 'List Groups (Unauthenticated)',
    throws: [400, 500],
    request: object({
      substring: string({ maxLength: 100 }),
      skip: integer({ minimum: 0 }),
      limit: integer({ minimum: 1, maximum: 200 }),
    }),
    response: object({ groups: list(GroupSchema) }),
  },
  revokeGroupRole: { category: 'Groups', request: loose() },
  setGroupChatPermissions: { category: 'Groups', method: 'POST', request: loose(), response: loose() },
  setGroupMemberRole: { category: 'Groups', request: loose(), response: loose() },
  updateGroup: { category: 'Groups', request: loose(), response: loose() },
  updateGroupRole: { category: 'Groups', request: loose(), response: loose() },

  // ---- Items ----
  craftItem: { category: 'Items', request: loose(), response: loose() },
  equipItem: { category: 'Items', request: field('itemId', bigint()), response: loose() },
  getCraftingLog: { category: 'Items', request: loose(), response: list(CraftingLogEntrySchema) },
  getEquippedItems: { category: 'Items', request: field('userId', bigint()), response: loose() },
  getItem: { category: 'Items', request: field('id', bigint()), response: ItemSchema },
  getMyInventory: { category: 'Items', request: loose(), response: list(InventoryItemSchema) },
  getRecipe: { category: 'Items', request: field('id', bigint()), response: RecipeSchema },
  getUserInventory: { category: 'Items', request: loose(), response: list(InventoryItemSchema) },
  listItems: { category: 'Items', request: loose(), response: list(ItemSchema) },
  listRecipes: { category: 'Items', request: loose(), response: list(RecipeSchema) },
  purchaseItem: { category: 'Items', request: loose(), response: loose(), throws: [400, 401, 402, 404, 500] },
  unequipItem: { category: 'Items', request: field('slot', string()), response: loose() },
  updateFavoriteItems: { category: 'Items', request: field('items', list(bigint())), response: loose() },

  // ---- Lists ----
  addToUserList: { category: 'Lists', request: loose(), response: loose() },
  createUserList: { category: 'Lists', request: loose(), response: loose() },
  deleteUserList: { category: 'Lists', request: loose(), response: loose() },
  getUserListMembers: { category: 'Lists', request: loose(), response: loose() },
  listMyUserLists: { category: 'Lists', request: loose(), response: loose() },
  removeFromUserList: { category: 'Lists', request: loose(), response: loose() },

  // ---- Media ----
  authorizeGroupIconUpload: { category: 'Media', request: loose(), response: object({ id: bigint(), url: string() }) },
  authorizeImageUpload: {
    category: 'Media',
    title: 'Authorize Image Upload',
    throws: std404,
    request: object(
      { reason: enumOf(IMAGE_UPLOAD_REASONS), channelId: bigint(), sessionId: sessionIdSchema },
      ['reason'],
    ),
    response: object({ id: bigint(), url: string() }, ['id', 'url']),
    description: 'First of two steps: upload the image to `url`, then call confirmImageUpload with `id`.',
  },
  authorizePfpUpload: { category: 'Media', request: loose(), response: object({ id: bigint(), url: string() }) },
  awaitFile: {
    category: 'Media',
    title: 'Await File',
    throws: [400, 401, 404, 409, 500],
    stream: true,
    request: bigint({ description: 'the file' }),
    response: FileSchema,
    description: 'Pushes the file record once the file is ready; 409 when processing failed.',
  },
  confirmGroupIconUpload: { category: 'Media', request: field('id', bigint()) },
  confirmImageUpload: {
    category: 'Media',
    title: 'Confirm Image Upload',
    throws: std404,
    request: bigint({ description: 'the upload draft' }),
    description: 'Afterwards the image is available.',
  },
  confirmPfpUpload: { category: 'Media', request: field('id', bigint()) },
  confirmVideoUpload: { category: 'Media', request: loose() },
  getAudio: { category: 'Media', request: loose(), response: AudioSchema },
  getAudios: { category: 'Media', request: loose(), response: list(AudioSchema) },
  getDocument: { category: 'Media', request: loose(), response: DocumentSchema },
  getDocuments: { category: 'Media', request: loose(), response: list(DocumentSchema) },
  getFile: { category: 'Media', request: bigint(), response: FileSchema },
  getImage: { category: 'Media', request: loose(), response: ImageSchema },
  getImages: { category: 'Media', request: loose(), response: list(ImageSchema) },
  getTusEndpoint: { category: 'Media', request: loose(), response: string() },
  getVideo: { category: 'Media', request: loose(), response: FileSchema },
  getVideos: { category: 'Media', request: loose(), response: list(FileSchema) },

  // ---- Messaging ----
  createChat: {
    category: 'Messaging',
    method: 'POST',
    title: 'Create Chat',
    throws: [400, 401, 403, 404, 500],
    request: oneOf(user(), object({ user: bigint({ description: 'the other user' }) }, ['user'])),
    response: ChatSchema,
    description:
      'The direct chat with another user: started now, or the one that exists. 403 (with the reason as status text) ' +
      "when the other user's direct-message preference refuses a new chat from the caller.",
  },
  deleteChatMessage: {
    category: 'Messaging',
    title: 'Delete Chat Message',
    throws: [400, 401, 403, 404, 500],
    request: bigint({ description: 'the message' }),
    description: 'Marks the message deleted; only the author may delete.',
  },
  editChatMessage: {
    category: 'Messaging',
    title: 'Edit Chat Message',
    throws: [400, 401, 403, 404, 500],
    request: object({ messageId: bigint(), content: string({ minLength: 1, maxLength: 2000 }) }, ['messageId', 'content']),
    response: MessageSchema,
    description: 'Only the author may edit.',
  },
  listChatCandidates: {
    category: 'Messaging',
    title: 'List Chat Candidates',
    throws: std,
    request: object({
      query: string({ minLength: 1, maxLength: 20, description: 'only user names starting with it, in either case' }),
      limit: integer({ minimum: 1, maximum: 50, default: 20 }),
    }),
    response: list(ChatCandidateSchema),
    description:
      'People the caller can start a direct chat with: friends ("friend"), then people the caller follows or who ' +
      'follow the caller ("interaction"), each by user name; with a query, then anyone else whose name matches ' +
      '("search"). Never the caller; people whose direct-message preference refuses the caller only when a chat exists.',
  },
  listChatMessages: {
    category: 'Messaging',
    title: 'List Chat Messages',
    throws: [400, 401, 403, 404, 500],
    request: object({ chat: bigint(), before: bigint(), limit: integer({ minimum: 1, maximum: 100 }) }, ['chat']),
    response: object({ messages: list(MessageSchema), hasMore: boolean() }, ['messages', 'hasMore']),
    description: 'Messages of the chat, older than `before` when given; 403 for non-members.',
  },
  listChats: {
    category: 'Messaging',
    title: 'List Chats',
    throws: std,
    request: object({ limit: integer({ minimum: 1, maximum: 50 }), offset: integer({ minimum: 0 }) }),
    response: object({ chats: list(ChatEntrySchema) }, ['chats']),
    description: 'The chats of the user, most recent activity first.',
  },
  listMessages: { category: 'Messaging', request: loose(), response: loose() },
  listenForChatMessages: {
    category: 'Messaging',
    title: 'Listen for Chat Messages',
    throws: std,
    stream: true,
    response: ChatEventSchema,
    description: 'New messages, edits, deletions and read receipts of every chat of the user.',
  },
  markChatRead: {
    category: 'Messaging',
    title: 'Mark Chat Read',
    throws: [400, 401, 403, 404, 500],
    request: object({ chat: bigint(), messageId: bigint() }, ['chat', 'messageId']),
    description: 'Marks the chat read up to that message and updates the read receipts.',
  },
  searchChatMessages: {
    category: 'Messaging',
    title: 'Search Chat Messages',
    throws: [400, 401, 403, 404, 500],
    request: object(
      {
        query: string({ minLength: 1, maxLength: 100, description: 'text contained in the message as it reads, in either case' }),
        chat: bigint({ description: 'only this chat' }),
        before: bigint({ description: 'only messages older than this one' }),
        limit: integer({ minimum: 1, maximum: 50, default: 20 }),
      },
      ['query'],
    ),
    response: object({ messages: list(MessageSchema), hasMore: boolean() }, ['messages', 'hasMore']),
    description:
      'Messages of the chats the caller reads (direct chats, chats of a few, channels of their groups), newest first; ' +
      'deleted ones never. Markup is not matched, only its text.',
  },
  sendChatMessage: {
    category: 'Messaging',
    title: 'Send Chat Message',
    throws: [400, 401, 403, 404, 500],
    request: object(
      {
        chat: bigint(),
        content: string({ minLength: 1, maxLength: 2000 }),
        attachments: list(bigint(), { maxItems: 10 }),
        replyTo: bigint(),
      },
      ['chat', 'content'],
    ),
    response: MessageSchema,
  },

  // ---- Metrics ----
  trackCdnMetric: { category: 'Metrics', request: loose() },

  // ---- Moderation ----
  createReport: { category: 'Moderation', request: loose(), response: loose(), throws: [400, 401, 429, 500] },

  // ---- Notifications ----
  deleteNotifications: {
    category: 'Notifications',
    title: 'Delete Notifications',
    throws: std,
    request: field('notificationIds', list(bigint()), false),
    response: success(),
    description: 'Deletes for good; unknown identifiers are ignored.',
  },
  listNotifications: {
    category: 'Notifications',
    title: 'List Notifications',
    throws: std,
    request: object({
      limit: integer({ minimum: 1, maximum: 100, default: 20 }),
      offset: integer({ minimum: 0, default: 0 }),
    }),
    response: object(
      {
        notifications: list(NotificationSchema),
        unreadCount: integer({ minimum: 0 }),
        unclaimedCount: integer({ minimum: 0 }),
        unclaimedQuellumCount: integer({ minimum: 0 }),
      },
      ['notifications', 'unreadCount', 'unclaimedCount', 'unclaimedQuellumCount'],
    ),
  },
  listenForNotifications: {
    category: 'Notifications',
    title: 'Listen for Notifications',
    throws: std,
    stream: true,
    response: NotificationSchema,
  },
  markNotificationsRead: {
    category: 'Notifications',
    title: 'Mark Notifications as Read',
    throws: std,
    request: field('notificationIds', list(bigint()), false),
    response: success(),
    description: 'Without identifiers every notification of the user is marked read.',
  },
  registerDevice: {
    category: 'Notifications',
    request: object({ token: string(), platform: enumOf(DEVICE_PLATFORMS) }, ['token', 'platform'], {
      additionalProperties: true,
    }),
    response: loose(),
  },
  unregisterDevice: { category: 'Notifications', request: loose(), response: loose() },

  // ---- OAuth (documentation only) ----
  oauthAuthorize: { category: 'OAuth', title: 'OAuth Authorize', tags: ['oauth'] },
  oauthDiscovery: { category: 'OAuth', title: 'OAuth Discovery', tags: ['oauth'] },
  oauthJwks: { category: 'OAuth', title: 'OAuth JWKS', tags: ['oauth'] },
  oauthToken: { category: 'OAuth', title: 'OAuth Token', tags: ['oauth'] },
  oauthUserinfo: { category: 'OAuth', title: 'OAuth Userinfo', tags: ['oauth'] },

  // ---- Polls ----
  getPoll: { category: 'Polls', request: loose(), response: loose() },
  votePoll: { category: 'Polls', request: loose(), response: loose() },

  // ---- Posts ----
  bookmarkPost: { category: 'Posts', request: loose(), response: loose() },
  deleteDraft: { category: 'Posts', request: loose(), response: loose() },
  deletePost: {
    category: 'Posts',
    title: 'Delete Post',
    throws: std404,
    request: bigint({ description: 'the post' }),
    description: "Deletes for good, with the post's replies and reactions.",
  },
  draftPost: {
    category: 'Posts',
    title: 'Draft Post',
    throws: std404,
    request: object({
      id: bigint(),
      body: string({ maxLength: 116650 }),
      replyTo: bigint(),
      echoing: bigint(),
      attachments: list(
        object({ type: enumOf(ATTACHMENT_MEDIA_TYPES), size: integer(), filename: string() }, ['type', 'size', 'filename']),
      ),
      group: bigint(),
    }),
    response: object({ id: bigint(), packs: list(FileDraftSchema), error: string() }),
    description: 'First step of posting: upload every attachment to its `uploadURL`, then call finalizePost.',
  },
  editPost: { category: 'Posts', request: loose(), response: PostSchema },
  finalizePost: {
    category: 'Posts',
    title: 'Finalize Post',
    throws: std404,
    request: object(
      {
        id: bigint(),
        body: string({ maxLength: 1337 }),
        scheduledAt: string({ format: 'date-time' }),
        poll: object(
          {
            options: list(string({ maxLength: 100 }), { minItems: 2, maxItems: 10 }),
            expiresIn: integer({ minimum: 300, maximum: 604800 }),
            multipleChoice: boolean(),
          },
          ['options'],
        ),
      },
      ['id'],
    ),
    response: PostSchema,
  },
  getDraft: { category: 'Posts', request: loose(), response: loose() },
  getPost: { category: 'Posts', request: bigint(), response: PostSchema },
  getPosts: { category: 'Posts', request: list(bigint()), response: list(PostSchema) },
  getThreadForPost: {
    category: 'Posts',
    title: 'Get Thread for Post',
    throws: std404,
    request: field('post', bigint()),
    response: object({
      thread: ThreadSchema,
      posts: list(PostSchema),
      users: users(),
      reactions: list(ReactionSchema),
      friendships: list(enumOf(FRIENDSHIP_STATUSES)),
      followers: list(bigint()),
      followees: list(bigint()),
      files: list(FileSchema),
      badges: list(BadgeSchema),
    }),
  },
  listFeedPosts: {
    category: 'Posts',
    title: 'List Feed Posts',
    throws: std,
    request: object({
      authors: oneOf(list(bigint()), anyValue()),
      groups: oneOf(list(bigint()), anyValue()),
      badges: list(BadgeSchema),
      tags: list(string()),
      before: date(),
      count: integer({ minimum: 1, maximum: 100, default: 20 }),
    }),
    response: object({ posts: list(PostSchema), users: users(), files: list(FileSchema) }),
    description: 'Without filters: the posts of followed users and joined groups.',
  },
  listHotPosts: {
    category: 'Posts',
    title: 'List Hot Posts',
    throws: [400, 404, 500],
    request: object({
      page: integer({ minimum: 1, maximum: 4 }),
      group: bigint({ minimum: 0 }),
      range: enumOf(HOT_POST_RANGES),
    }),
    response: object({
      posts: list(PostSchema),
      users: users(),
      reactions: list(ReactionSchema),
      followers: list(bigint()),
      files: list(FileSchema),
      threads: list(ThreadSchema),
      badges: list(BadgeSchema),
    }),
  },
  listMyBookmarks: { category: 'Posts', request: loose(), response: loose() },
  listMyDrafts: { category: 'Posts', request: loose(), response: loose() },
  listUserPosts: {
    category: 'Posts',
    request: loose(),
    response: object({ posts: list(PostSchema), users: users(), files: list(FileSchema) }),
  },
  listenToMyLikes: { category: 'Posts', stream: true, request: loose(), response: loose() },
  listenToPostCount: { category: 'Posts', stream: true, request: loose(), response: loose() },
  pinPost: { category: 'Posts', request: loose(), response: loose() },
  reactToPost: {
    category: 'Posts',
    title: 'React to Post',
    throws: [400, 401, 404, 409, 500],
    request: object({ postId: bigint(), type: enumOf([...REACTION_TYPES, ''] as const) }, ['postId', 'type']),
    description: 'One reaction per user and post; the same type again answers 409; the empty text takes one\'s reaction back.',
  },
  searchPosts: { category: 'Posts', request: loose(), response: loose() },
  trackPostView: { category: 'Posts', request: loose(), response: loose() },
  unbookmarkPost: { category: 'Posts', request: loose(), response: loose() },
  unpinPost: { category: 'Posts', request: loose(), response: loose() },

  // ---- Privacy ----
  updateDmPreference: { category: 'Privacy', request: field('preference', enumOf(DM_PREFERENCES)), response: loose() },

  // ---- Search ----
  suggestGroups: {
    category: 'Search',
    title: 'Suggest Groups',
    throws: [400, 404, 500],
    request: field('prefix', string({ minLength: 1, maxLength: 20 })),
    response: list(GroupSchema),
  },
  suggestUsers: {
    category: 'Search',
    title: 'Suggest Users',
    throws: [400, 404, 500],
    request: field('prefix', string({ minLength: 1, maxLength: 20 })),
    response: users(),
  },

  // ---- Shop ----
  cancelSubscription: { category: 'Shop', request: loose(), response: loose() },
  createBillingPortal: { category: 'Shop', request: loose(), response: loose() },
  createQuellumCheckout: {
    category: 'Shop',
    title: 'Create Quellum Checkout',
    throws: std,
    request: field('pack', enumOf(QUELLUM_PACKS)),
    response: checkout(),
  },
  createKovaPlusCheckout: {
    category: 'Shop',
    title: 'Create Kova Plus Checkout',
    throws: std,
    request: field('interval', enumOf(CHECKOUT_INTERVALS)),
    response: checkout(),
  },
  getQuellumBalance: {
    category: 'Shop',
    title: 'Get Quellum Balance',
    throws: [401, 500],
    response: object({ balance: bigint() }, ['balance']),
  },
  getQuellumPrices: {
    category: 'Shop',
    title: 'Get Quellum Prices',
    throws: [500],
    response: object(
      {
        packs: list(
          object(
            {
              id: enumOf(QUELLUM_PACKS),
              name: string(),
              baseAmount: number(),
              bonusAmount: number(),
              quellumAmount: number(),
              price: number(),
              currency: string(),
              originalPrice: number(),
              onSale: boolean(),
            },
            ['id', 'name', 'baseAmount', 'bonusAmount', 'quellumAmount', 'price', 'currency', 'onSale'],
          ),
        ),
      },
      ['packs'],
    ),
  },
  getMyPurchases: { category: 'Shop', request: loose(), response: list(PurchaseSchema) },
  getSubscriptionStatus: {
    category: 'Shop',
    title: 'Get Subscription Status',
    throws: [401, 500],
    request: object({}),
    response: object(
      { tier: enumOf(SUBSCRIPTION_TIERS), expires: string({ format: 'date-time' }), cancelAtPeriodEnd: boolean() },
      ['tier', 'cancelAtPeriodEnd'],
    ),
  },
  listShopItems: {
    category: 'Shop',
    title: 'List Shop Items',
    throws: [400, 500],
    request: field('category', enumOf(SHOP_CATEGORIES), false),
    response: list(ShopItemSchema),
  },
  purchaseShopItem: {
    category: 'Shop',
    title: 'Purchase Shop Item',
    throws: [400, 401, 402, 404, 500],
    request: object({ itemId: bigint(), quantity: integer({ minimum: 1, default: 1 }) }, ['itemId']),
    response: object({ success: boolean(), newBalance: bigint(), purchaseId: bigint() }, ['success', 'newBalance', 'purchaseId']),
    description: 'The deduction and the purchase record happen together or not at all; 402 when the balance is short.',
  },

  // ---- Social ----
  friendshipStatusFor: { category: 'Social', request: field('id', bigint()), response: enumOf(FRIENDSHIP_STATUSES) },
  getFollowVectors: {
    category: 'Social',
    title: 'Get Follow Vectors',
    throws: [400, 401, 500],
    request: list(bigint(), { description: 'the users, at most 200' }),
    response: list(
      object(
        { user: bigint(), friendship: enumOf(FRIENDSHIP_STATUSES), following: boolean(), followsYou: boolean() },
        ['user', 'friendship', 'following', 'followsYou'],
      ),
    ),
    description:
      "The caller's relationship with each user asked that exists, in the order asked: the friendship, whether the caller " +
      'follows them and whether they follow the caller.',
  },
  getFriendshipStatuses: { category: 'Social', request: loose(), response: loose() },
  getMyReactions: { category: 'Social', request: loose(), response: list(ReactionSchema) },
  listFeedPostsUnauthenticated: { category: 'Social', request: loose(), response: loose() },
  listPostReplies: { category: 'Social', request: loose(), response: loose() },
  listUserPostsWithMeta: { category: 'Social', request: loose(), response: loose() },
  listenForFeedPosts: { category: 'Social', stream: true, request: loose(), response: PostSchema },
  listenForPostReplies: { category: 'Social', stream: true, request: loose(), response: PostSchema },
  listenToLikesOnPosts: { category: 'Social', stream: true, request: loose(), response: PostLikeSchema },
  listenToPosts: {
    category: 'Social',
    stream: { tweakRequest: list(bigint(), { description: 'the post identifiers' }) },
    request: list(bigint()),
    response: PostSchema,
  },

  // ---- Testing ----
  testNotification: { category: 'Testing', request: loose(), response: loose() },

  // ---- Uncategorized ----
  listChannelVideos: { category: 'Uncategorized', request: field('channelId', bigint()), response: loose() },

  // ---- Users ----
  amIFollowing: {
    category: 'Users',
    title: 'Check If Following User',
    throws: std404,
    request: user(),
    response: boolean(),
  },
  createBot: { category: 'Users', request: field('username', usernameSchema), response: loose() },
  followUser: {
    category: 'Users',
    title: 'Follow User',
    throws: [400, 401, 404, 409, 500],
    request: user(),
    description: '400 when following oneself, 409 when already following; the followed user is notified.',
  },
  getCurrentUser: {
    category: 'Users',
    title: 'Get Current User',
    throws: std404,
    response: object({
      user: UserSchema,
      badges: list(BadgeSchema),
      followees: list(bigint()),
      friends: list(bigint()),
      roles: list(string()),
      preferences: UserPreferencesSchema,
    }),
  },
  getUser: {
    category: 'Users',
    title: 'Get User Profile',
    throws: [400, 404, 500],
    request: oneOf(bigint(), string({ minLength: 3, maxLength: 20, pattern: USER_SLUG_PATTERN })),
    response: UserSchema,
  },
  getUserByName: { category: 'Users', request: string(), response: UserSchema },
  getUserPreferences: { category: 'Users', request: loose(), response: UserPreferencesSchema },
  getUsers: {
    category: 'Users',
    title: 'Get Users',
    throws: [400, 500],
    request: list(bigint()),
    response: users(),
    description: 'Unknown identifiers are left out; the order follows the request where possible.',
  },
  getUsersByUsername: { category: 'Users', request: field('users', list(string())), response: users() },
  listMutedUsers: { category: 'Users', request: loose(), response: loose() },
  listMyBots: { category: 'Users', request: loose(), response: users() },
  listenToUsers: { category: 'Users', stream: true, request: list(bigint()), response: UserSchema },
  muteUser: { category: 'Users', request: loose(), response: loose() },
  searchUsers: { category: 'Users', request: loose(), response: users() },
  setUserPreferences: { category: 'Users', request: loose(), response: UserPreferencesSchema },
  streamCurrentUser: { category: 'Users', stream: true, request: loose(), response: UserSchema },
  unfollowUser: {
    category: 'Users',
    title: 'Unfollow User',
    throws: std404,
    request: user(),
    description: '404 when not following.',
  },
  unmuteUser: { category: 'Users', request: loose(), response: loose() },
  updateProfile: { category: 'Users', request: loose(), response: UserSchema },
} satisfies Record<string, RouteInput>;

type Definitions = typeof definitions;
export type RouteName = keyof Definitions;

export type RouteTable = {
  readonly [K in RouteName]: Definitions[K] & {
    readonly path: string;
    readonly authenticated: boolean;
    readonly rateLimit?: RateLimit;
  };
};

interface RouteRule {
  readonly session: boolean;
  readonly stream?: boolean;
  readonly rateLimit?: { readonly requests: number; readonly minutes: number };
}

/** Whether each route needs a session, is a stream, and its rate limit: the rules the service is built from too. */
export const routeRules: Readonly<Record<string, RouteRule>> = rules;

function rateLimitOf(rule: RouteRule): RateLimit | undefined {
  if (!rule.rateLimit) return undefined;
  const { requests, minutes } = rule.rateLimit;
  return { requests, period: `${minutes} minutes`, scope: 'ip' };
}

function buildTable(input: Record<string, RouteInput>): RouteTable {
  const table: Record<string, RouteDefinition> = {};
  for (const [name, d] of Object.entries(input)) {
    const rule = routeRules[name];
    if (!rule) throw new Error(`${name} is missing from routeRules.json`);
    const rateLimit = rateLimitOf(rule);
    table[name] = Object.freeze({ ...d, authenticated: rule.session, ...(rateLimit && { rateLimit }), path: routePath(name) });
  }
  return Object.freeze(table) as unknown as RouteTable;
}

/** All routes of the service, keyed by route name. */
export const routeTable: RouteTable = buildTable(definitions);

/** The `type` values of a ChatEvent. */
export const messageEventTypes: readonly ('new' | 'edit' | 'delete' | 'read')[] = MESSAGE_EVENT_TYPES;
/** The `type` values of a CallEvent. */
export const callEventTypes: readonly ('started' | 'ended' | 'participant_joined' | 'participant_left')[] =
  CALL_EVENT_TYPES;
/** The declaration of a shop item (`listShopItems`). */
export const shopItemResponse = ShopItemSchema;
/** The declaration of a purchase (`getMyPurchases`). */
export const purchaseResponse = PurchaseSchema;

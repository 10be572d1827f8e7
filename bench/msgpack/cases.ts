// Typical payloads: one chat message, and a hot-posts page (50 posts with their users, reactions,
// files and threads), shaped as the service sends them.

let seed = 42;
function random(): number {
  seed = (seed * 1103515245 + 12345) % 2147483648;
  return seed / 2147483648;
}
const snowflake = () => 1300000000000000000n + BigInt(Math.floor(random() * 1e15));
const when = () => new Date(1700000000000 + Math.floor(random() * 1e9));
const words = 'the quick brown fox jumps over lazy dog game night tonight who is in level up'.split(' ');
const text = (n: number) => Array.from({ length: n }, () => words[Math.floor(random() * words.length)]).join(' ');

export function chatMessage() {
  return {
    id: snowflake(),
    chat: snowflake(),
    author: snowflake(),
    content: '<p>' + text(12) + '</p>',
    attachments: [snowflake()],
    created: when(),
  };
}

function user(id: bigint) {
  return {
    bot: false,
    groupLimit: 5,
    id,
    joined: when(),
    live: random() < 0.1,
    profilePicture: 'https://images.example.test/' + id.toString() + '/avatar',
    staff: false,
    username: 'player_' + id.toString().slice(-6),
    slug: 'player_' + id.toString().slice(-6),
    points: BigInt(Math.floor(random() * 1e6)),
    postCount: BigInt(Math.floor(random() * 500)),
    lastLogin: when(),
    lastSuper: when(),
    created: when(),
    bio: text(15),
    chatColor: 'a1b2c3',
    favoriteBadges: [snowflake(), snowflake()],
    dmPreference: 'friends',
    subscriptionTier: 'free',
  };
}

function post(author: bigint, file: bigint) {
  return {
    id: snowflake(),
    body: text(40),
    bodyType: 'markdown',
    echoes: BigInt(Math.floor(random() * 20)),
    author,
    likes: BigInt(Math.floor(random() * 900)),
    loves: BigInt(Math.floor(random() * 90)),
    views: BigInt(Math.floor(random() * 9000)),
    publish: when(),
    replies: BigInt(Math.floor(random() * 40)),
    title: text(5),
    shortcode: 'Ab12Cd34Ef',
    attachments: [file],
    created: when(),
    score: BigInt(Math.floor(random() * 1e5)),
  };
}

export function hotPosts() {
  const users = Array.from({ length: 50 }, () => user(snowflake()));
  const files = users.map((u) => ({
    id: snowflake(),
    hostId: 'img_' + u.id.toString(16),
    width: 1280,
    height: 720,
    size: 183004,
    status: 'ready',
    creator: u.id,
    created: when(),
    type: 'image/webp',
    host: 'images',
    supertype: 'image',
  }));
  const posts = users.map((u, i) => post(u.id, files[i].id));
  return {
    posts,
    users,
    reactions: posts.slice(0, 20).map((p) => ({ userId: users[0].id, postId: p.id, created: when(), type: '👍' })),
    followers: users.slice(0, 10).map((u) => u.id),
    files,
    threads: posts.slice(0, 10).map((p) => ({ focus: p.id, replies: [{ focus: snowflake() }] })),
    badges: [{ id: snowflake(), icon: 'star', name: 'Early bird', created: when() }],
  };
}

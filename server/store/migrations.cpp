/*
 * Brings a SQLite database to the current schema by running, in order, the scripts it has not had
 * yet. The database carries its own progress in SQLite's user_version, which counts the scripts
 * applied, so the array's order is part of the stored format. Each script and the new count are
 * committed together, one transaction per script. Later scripts build on the tables, columns and
 * rows of earlier ones, and some also rewrite existing data, so none can be skipped or run out of
 * turn.
 */
#include "store/migrations.h"

#include <array>
#include <string>

namespace kova::store {
namespace {

// Times are milliseconds since 1970; identifiers are 64-bit and time-ordered.
// Secrets (session identifiers, sign-in tokens and codes) are kept only as hashes.
constexpr std::array kMigrations = {
    // 1: accounts and sign-in
    R"sql(
CREATE TABLE users (
  id INTEGER PRIMARY KEY,
  email TEXT NOT NULL UNIQUE COLLATE NOCASE,
  username TEXT NOT NULL UNIQUE COLLATE NOCASE,
  slug TEXT NOT NULL UNIQUE,
  name TEXT,
  bio TEXT,
  chat_color TEXT,
  profile_picture TEXT,
  password_hash TEXT,
  bot INTEGER NOT NULL DEFAULT 0,
  staff INTEGER NOT NULL DEFAULT 0,
  points INTEGER NOT NULL DEFAULT 0,
  post_count INTEGER NOT NULL DEFAULT 0,
  group_limit INTEGER NOT NULL DEFAULT 5,
  dm_preference TEXT NOT NULL DEFAULT 'open',
  joined INTEGER NOT NULL,
  last_login INTEGER NOT NULL,
  last_super INTEGER NOT NULL,
  created INTEGER NOT NULL,
  updated INTEGER
);
CREATE TABLE sessions (
  id_hash BLOB PRIMARY KEY,
  user INTEGER NOT NULL REFERENCES users(id) ON DELETE CASCADE,
  created INTEGER NOT NULL,
  expires INTEGER NOT NULL
);
CREATE INDEX sessions_by_user ON sessions(user);
CREATE TABLE sign_in_tokens (
  token_hash BLOB PRIMARY KEY,
  purpose TEXT NOT NULL CHECK (purpose IN ('login', 'registration')),
  email TEXT NOT NULL COLLATE NOCASE,
  code_hash BLOB NOT NULL,
  expires INTEGER NOT NULL,
  failed_attempts INTEGER NOT NULL DEFAULT 0,
  voided INTEGER NOT NULL DEFAULT 0
);
)sql",
    // 2: people
    R"sql(
CREATE TABLE follows (
  follower INTEGER NOT NULL REFERENCES users(id) ON DELETE CASCADE,
  followee INTEGER NOT NULL REFERENCES users(id) ON DELETE CASCADE,
  created INTEGER NOT NULL,
  PRIMARY KEY (follower, followee)
);
CREATE INDEX follows_by_followee ON follows(followee);
CREATE TABLE friendships (
  id INTEGER PRIMARY KEY,
  requester INTEGER NOT NULL REFERENCES users(id) ON DELETE CASCADE,
  addressee INTEGER NOT NULL REFERENCES users(id) ON DELETE CASCADE,
  accepted INTEGER,
  created INTEGER NOT NULL,
  pair_low INTEGER GENERATED ALWAYS AS (min(requester, addressee)) STORED,
  pair_high INTEGER GENERATED ALWAYS AS (max(requester, addressee)) STORED,
  UNIQUE (pair_low, pair_high)
);
CREATE INDEX friendships_by_addressee ON friendships(addressee);
)sql",
    // 3: groups, chats, messages
    R"sql(
CREATE TABLE groups (
  id INTEGER PRIMARY KEY,
  slug TEXT NOT NULL,
  lower_slug TEXT NOT NULL UNIQUE,
  name TEXT NOT NULL,
  creator INTEGER NOT NULL REFERENCES users(id),
  owner INTEGER NOT NULL REFERENCES users(id),
  private INTEGER NOT NULL DEFAULT 0,
  icon TEXT,
  background TEXT,
  created INTEGER NOT NULL,
  updated INTEGER
);
CREATE TABLE group_memberships (
  "group" INTEGER NOT NULL REFERENCES groups(id) ON DELETE CASCADE,
  user INTEGER NOT NULL REFERENCES users(id) ON DELETE CASCADE,
  permissions TEXT NOT NULL,
  created INTEGER NOT NULL,
  updated INTEGER NOT NULL,
  PRIMARY KEY ("group", user)
);
CREATE INDEX group_memberships_by_user ON group_memberships(user);
CREATE TABLE chats (
  id INTEGER PRIMARY KEY,
  type TEXT NOT NULL CHECK (type IN ('dm', 'group')),
  name TEXT,
  creator INTEGER NOT NULL REFERENCES users(id),
  group_id INTEGER REFERENCES groups(id) ON DELETE CASCADE,
  direct_pair TEXT UNIQUE,
  created INTEGER NOT NULL,
  updated INTEGER,
  last_message_at INTEGER,
  last_message_preview TEXT,
  deleted INTEGER
);
CREATE INDEX chats_by_group ON chats(group_id);
CREATE TABLE chat_members (
  chat INTEGER NOT NULL REFERENCES chats(id) ON DELETE CASCADE,
  user INTEGER NOT NULL REFERENCES users(id) ON DELETE CASCADE,
  joined INTEGER NOT NULL,
  last_read_at INTEGER,
  last_read_message_id INTEGER,
  muted INTEGER NOT NULL DEFAULT 0,
  left_at INTEGER,
  PRIMARY KEY (chat, user)
);
CREATE INDEX chat_members_by_user ON chat_members(user);
CREATE TABLE messages (
  id INTEGER PRIMARY KEY,
  chat INTEGER NOT NULL REFERENCES chats(id) ON DELETE CASCADE,
  author INTEGER NOT NULL REFERENCES users(id),
  content TEXT NOT NULL,
  reply_to INTEGER,
  created INTEGER NOT NULL,
  updated INTEGER,
  deleted INTEGER
);
CREATE INDEX messages_by_chat ON messages(chat, id);
CREATE TABLE message_attachments (
  message INTEGER NOT NULL REFERENCES messages(id) ON DELETE CASCADE,
  position INTEGER NOT NULL,
  file INTEGER NOT NULL,
  PRIMARY KEY (message, position)
);
)sql",
    // 4: notifications and analytics
    R"sql(
CREATE TABLE notifications (
  id INTEGER PRIMARY KEY,
  user INTEGER NOT NULL REFERENCES users(id) ON DELETE CASCADE,
  title TEXT NOT NULL,
  subtitle TEXT,
  body TEXT NOT NULL,
  icon TEXT NOT NULL,
  href TEXT,
  posted INTEGER NOT NULL,
  read INTEGER,
  points INTEGER,
  quellum INTEGER
);
CREATE INDEX notifications_by_user ON notifications(user, id);
CREATE TABLE analytics_events (
  id INTEGER PRIMARY KEY,
  action TEXT NOT NULL,
  component TEXT,
  url TEXT,
  data BLOB,
  user INTEGER,
  user_agent TEXT,
  referrer TEXT,
  created INTEGER NOT NULL
);
)sql",
    // 5: the games catalogue (games and developers are numbered with plain numbers)
    R"sql(
CREATE TABLE developers (
  id INTEGER PRIMARY KEY,
  name TEXT NOT NULL,
  homepage TEXT NOT NULL,
  thumbnail TEXT,
  created INTEGER NOT NULL,
  updated INTEGER
);
CREATE TABLE games (
  id INTEGER PRIMARY KEY,
  slug TEXT NOT NULL UNIQUE COLLATE NOCASE,
  title TEXT NOT NULL,
  developer INTEGER NOT NULL REFERENCES developers(id),
  publisher INTEGER,
  description TEXT,
  homepage TEXT,
  icon TEXT,
  thumbnail TEXT,
  background TEXT,
  status TEXT NOT NULL CHECK (status IN ('ga', 'wip', 'maintenance', 'ea', 'planned')),
  nsfw INTEGER NOT NULL DEFAULT 0,
  public INTEGER NOT NULL DEFAULT 1,
  internal INTEGER NOT NULL DEFAULT 0,
  created INTEGER NOT NULL,
  updated INTEGER
);
)sql",
    // 6: group descriptions and join requests; badges and who holds them
    R"sql(
ALTER TABLE groups ADD COLUMN description TEXT;
CREATE INDEX groups_by_owner ON groups(owner);
CREATE TABLE group_join_requests (
  "group" INTEGER NOT NULL REFERENCES groups(id) ON DELETE CASCADE,
  user INTEGER NOT NULL REFERENCES users(id) ON DELETE CASCADE,
  created INTEGER NOT NULL,
  PRIMARY KEY ("group", user)
);
CREATE TABLE badges (
  id INTEGER PRIMARY KEY,
  name TEXT NOT NULL,
  icon TEXT NOT NULL,
  description TEXT,
  created INTEGER NOT NULL,
  updated INTEGER
);
CREATE TABLE badge_grants (
  badge INTEGER NOT NULL REFERENCES badges(id) ON DELETE CASCADE,
  user INTEGER NOT NULL REFERENCES users(id) ON DELETE CASCADE,
  granted INTEGER NOT NULL,
  favorite INTEGER NOT NULL DEFAULT 0,
  PRIMARY KEY (badge, user)
);
CREATE INDEX badge_grants_by_user ON badge_grants(user);
)sql",
    // 7: posts (drafts until published), their files and reactions
    R"sql(
CREATE TABLE posts (
  id INTEGER PRIMARY KEY,
  author INTEGER NOT NULL REFERENCES users(id) ON DELETE CASCADE,
  body TEXT,
  title TEXT,
  group_id INTEGER REFERENCES groups(id) ON DELETE CASCADE,
  reply_to INTEGER REFERENCES posts(id) ON DELETE CASCADE,
  echoing INTEGER REFERENCES posts(id) ON DELETE SET NULL,
  score INTEGER NOT NULL DEFAULT 0,
  likes INTEGER NOT NULL DEFAULT 0,
  echoes INTEGER NOT NULL DEFAULT 0,
  replies INTEGER NOT NULL DEFAULT 0,
  publish INTEGER,
  draft_expires INTEGER,
  created INTEGER NOT NULL,
  updated INTEGER
);
CREATE INDEX posts_by_publish ON posts(publish) WHERE publish IS NOT NULL;
CREATE INDEX posts_by_reply ON posts(reply_to);
CREATE INDEX posts_by_author ON posts(author, publish);
CREATE INDEX posts_by_group ON posts(group_id, publish);
CREATE INDEX posts_by_echoing ON posts(echoing);
CREATE INDEX drafts_by_expiry ON posts(draft_expires) WHERE draft_expires IS NOT NULL;
CREATE TABLE files (
  id INTEGER PRIMARY KEY,
  creator INTEGER NOT NULL REFERENCES users(id) ON DELETE CASCADE,
  post INTEGER REFERENCES posts(id) ON DELETE CASCADE,
  position INTEGER,
  filename TEXT,
  type TEXT NOT NULL,
  supertype TEXT NOT NULL,
  host TEXT NOT NULL,
  host_id TEXT NOT NULL,
  status TEXT NOT NULL,
  size INTEGER,
  width INTEGER,
  height INTEGER,
  content BLOB,
  created INTEGER NOT NULL,
  updated INTEGER
);
CREATE INDEX files_by_post ON files(post, position);
CREATE TABLE reactions (
  user INTEGER NOT NULL REFERENCES users(id) ON DELETE CASCADE,
  post INTEGER NOT NULL REFERENCES posts(id) ON DELETE CASCADE,
  type TEXT NOT NULL,
  created INTEGER NOT NULL,
  updated INTEGER,
  PRIMARY KEY (user, post)
);
CREATE INDEX reactions_by_post ON reactions(post);
)sql",
    // 8: the shop: items for sale, currency balances, purchases, inventory, checkouts, memberships
    R"sql(
CREATE TABLE shop_items (
  id INTEGER PRIMARY KEY,
  name TEXT NOT NULL,
  description TEXT,
  icon TEXT NOT NULL,
  category TEXT NOT NULL CHECK (category IN ('cosmetic', 'game_item', 'booster')),
  item_type TEXT NOT NULL,
  price INTEGER NOT NULL CHECK (price >= 0),
  slot TEXT,
  stock INTEGER CHECK (stock >= 0),
  active INTEGER NOT NULL DEFAULT 1,
  created INTEGER NOT NULL
);
CREATE TABLE quellum_balances (
  user INTEGER PRIMARY KEY REFERENCES users(id) ON DELETE CASCADE,
  balance INTEGER NOT NULL DEFAULT 0 CHECK (balance >= 0)
);
CREATE TABLE shop_purchases (
  id INTEGER PRIMARY KEY,
  user INTEGER NOT NULL REFERENCES users(id) ON DELETE CASCADE,
  item INTEGER NOT NULL REFERENCES shop_items(id),
  quantity INTEGER NOT NULL CHECK (quantity >= 1),
  quellum_spent INTEGER NOT NULL,
  created INTEGER NOT NULL
);
CREATE INDEX shop_purchases_by_user ON shop_purchases (user, created);
CREATE TABLE inventory (
  user INTEGER NOT NULL REFERENCES users(id) ON DELETE CASCADE,
  item INTEGER NOT NULL REFERENCES shop_items(id),
  quantity INTEGER NOT NULL CHECK (quantity >= 1),
  origin TEXT NOT NULL,
  equipped INTEGER NOT NULL DEFAULT 0,
  created INTEGER NOT NULL,
  PRIMARY KEY (user, item)
);
CREATE TABLE checkouts (
  token_hash BLOB PRIMARY KEY,
  user INTEGER NOT NULL REFERENCES users(id) ON DELETE CASCADE,
  kind TEXT NOT NULL CHECK (kind IN ('quellum', 'plus')),
  offer TEXT NOT NULL,
  created INTEGER NOT NULL,
  completed INTEGER
);
CREATE TABLE subscriptions (
  user INTEGER PRIMARY KEY REFERENCES users(id) ON DELETE CASCADE,
  tier TEXT NOT NULL CHECK (tier IN ('free', 'plus', 'pro')),
  expires INTEGER NOT NULL,
  cancel_at_period_end INTEGER NOT NULL DEFAULT 0
);
)sql",
    // 9: ORBIX matches, match proposals, achievements and their grants, leaderboards and scores.
    // Grants are keyed by achievement and user, so one grant never overwrites another. The
    // achievements of ORBIX and Pellom's leaderboard (number 1) are part of the schema.
    R"sql(
CREATE TABLE orbix_matches (
  id INTEGER PRIMARY KEY,
  x INTEGER NOT NULL REFERENCES users(id) ON DELETE CASCADE,
  o INTEGER NOT NULL REFERENCES users(id) ON DELETE CASCADE,
  board TEXT NOT NULL,
  turn INTEGER NOT NULL,
  whose_turn INTEGER,
  winner INTEGER,
  finished INTEGER NOT NULL DEFAULT 0,
  computer TEXT CHECK (computer IN ('novice', 'easy', 'medium', 'hard')),
  created INTEGER NOT NULL,
  updated INTEGER,
  last_turn INTEGER
);
CREATE INDEX orbix_matches_by_x ON orbix_matches(x, finished);
CREATE INDEX orbix_matches_by_o ON orbix_matches(o, finished);
CREATE TABLE match_proposals (
  id INTEGER PRIMARY KEY,
  from_user INTEGER NOT NULL REFERENCES users(id) ON DELETE CASCADE,
  to_user INTEGER NOT NULL REFERENCES users(id) ON DELETE CASCADE,
  game INTEGER NOT NULL,
  status TEXT NOT NULL CHECK (status IN ('pending', 'accepted', 'rejected')),
  match INTEGER,
  created INTEGER NOT NULL,
  updated INTEGER
);
CREATE INDEX match_proposals_by_from ON match_proposals(from_user, status);
CREATE INDEX match_proposals_by_to ON match_proposals(to_user, status);
CREATE TABLE achievements (
  id INTEGER PRIMARY KEY,
  game INTEGER,
  key TEXT NOT NULL UNIQUE,
  name TEXT NOT NULL,
  description TEXT,
  icon TEXT NOT NULL,
  points INTEGER NOT NULL,
  tier TEXT CHECK (tier IN ('tin', 'bronze', 'silver', 'gold', 'tritium')),
  created INTEGER NOT NULL,
  updated INTEGER
);
CREATE TABLE achievement_grants (
  achievement INTEGER NOT NULL REFERENCES achievements(id) ON DELETE CASCADE,
  user INTEGER NOT NULL REFERENCES users(id) ON DELETE CASCADE,
  game INTEGER,
  granted INTEGER NOT NULL,
  updated INTEGER,
  PRIMARY KEY (achievement, user)
);
CREATE TABLE leaderboards (
  id INTEGER PRIMARY KEY,
  game INTEGER NOT NULL,
  owner INTEGER NOT NULL,
  creator INTEGER NOT NULL,
  title TEXT,
  description TEXT,
  column_names TEXT NOT NULL,
  column_formats TEXT NOT NULL,
  column_orders TEXT NOT NULL,
  public INTEGER NOT NULL DEFAULT 1,
  created INTEGER NOT NULL,
  updated INTEGER NOT NULL
);
CREATE TABLE scores (
  id INTEGER PRIMARY KEY,
  leaderboard INTEGER NOT NULL REFERENCES leaderboards(id) ON DELETE CASCADE,
  game INTEGER NOT NULL,
  user INTEGER NOT NULL REFERENCES users(id) ON DELETE CASCADE,
  columns TEXT NOT NULL,
  reports INTEGER NOT NULL DEFAULT 0,
  created INTEGER NOT NULL,
  updated INTEGER NOT NULL
);
CREATE INDEX scores_by_leaderboard ON scores(leaderboard, created);
INSERT INTO achievements (id, game, key, name, description, icon, points, tier, created) VALUES
  (1, 1, 'orbix_first_win', 'First Win', 'Win your first ORBIX match.', '🏆', 10, 'tin', 1765756800000),
  (2, 1, 'orbix_beat_novice', 'Nelly Nudged', 'Beat Novice Nelly.', '🐣', 5, 'tin', 1765756800000),
  (3, 1, 'orbix_beat_easy', 'Al Outplayed', 'Beat Easy Al.', '🎯', 10, 'bronze', 1765756800000),
  (4, 1, 'orbix_beat_medium', 'Maddy Mastered', 'Beat Medium Maddy.', '🧠', 25, 'silver', 1765756800000),
  (5, 1, 'orbix_beat_hard', 'Albert Toppled', 'Beat Hard Albert, who plays perfectly.', '👑', 50, 'gold', 1765756800000),
  (6, 1, 'orbix_streak_3', 'Hat Trick', 'Win three ORBIX matches in a row.', '🔥', 20, 'bronze', 1765756800000),
  (7, 1, 'orbix_streak_5', 'Unstoppable', 'Win five ORBIX matches in a row.', '⚡', 40, 'silver', 1765756800000),
  (8, 1, 'orbix_beat_friend', 'Friendly Rival', 'Win an ORBIX match against a friend.', '🤝', 15, 'bronze', 1765756800000);
INSERT INTO leaderboards (id, game, owner, creator, title, column_names, column_formats, column_orders, public, created, updated)
  VALUES (1, 2, 0, 0, 'Pellom', '["Score"]', '["number"]', '["desc"]', 1, 1765756800000, 1765756800000);
)sql",
    // 10: each group's member count kept beside it (by triggers, whoever writes the memberships),
    // so the directory sorts by it through an index instead of counting every group's members
    R"sql(
ALTER TABLE groups ADD COLUMN member_count INTEGER NOT NULL DEFAULT 0;
UPDATE groups SET member_count = (SELECT count(*) FROM group_memberships m WHERE m."group" = groups.id);
CREATE INDEX groups_by_members ON groups(member_count DESC, id);
CREATE TRIGGER group_member_joined AFTER INSERT ON group_memberships BEGIN
  UPDATE groups SET member_count = member_count + 1 WHERE id = NEW."group";
END;
CREATE TRIGGER group_member_left AFTER DELETE ON group_memberships BEGIN
  UPDATE groups SET member_count = member_count - 1 WHERE id = OLD."group";
END;
)sql",
    // 11: calls of a chat or a group and who is in them; one running call per chat or group
    R"sql(
CREATE TABLE calls (
  id INTEGER PRIMARY KEY,
  room_name TEXT NOT NULL,
  call_type TEXT NOT NULL,
  reference_id INTEGER NOT NULL,
  started_at INTEGER NOT NULL,
  ended_at INTEGER,
  max_participants INTEGER NOT NULL DEFAULT 0,
  created_by INTEGER NOT NULL REFERENCES users(id) ON DELETE CASCADE
);
CREATE UNIQUE INDEX calls_running ON calls(call_type, reference_id) WHERE ended_at IS NULL;
CREATE TABLE call_participants (
  call INTEGER NOT NULL REFERENCES calls(id) ON DELETE CASCADE,
  user INTEGER NOT NULL REFERENCES users(id) ON DELETE CASCADE,
  joined INTEGER NOT NULL,
  PRIMARY KEY (call, user)
);
)sql",
    // 12: media uploads: one-time upload slots (the token's digest), the bytes a video upload has
    // stored, processing results; delivery finds files by their host id
    R"sql(
ALTER TABLE files ADD COLUMN upload_token BLOB;
ALTER TABLE files ADD COLUMN upload_expires INTEGER;
ALTER TABLE files ADD COLUMN received INTEGER NOT NULL DEFAULT 0;
ALTER TABLE files ADD COLUMN duration REAL;
ALTER TABLE files ADD COLUMN failure TEXT;
ALTER TABLE files ADD COLUMN animated INTEGER NOT NULL DEFAULT 0;
ALTER TABLE files ADD COLUMN confirmed INTEGER;
CREATE UNIQUE INDEX files_by_host_id ON files(host_id);
CREATE INDEX message_attachments_by_file ON message_attachments(file);
)sql",
    // 13: a post's views, each viewer counted once
    R"sql(
ALTER TABLE posts ADD COLUMN views INTEGER NOT NULL DEFAULT 0;
CREATE TABLE post_views (
  post INTEGER NOT NULL REFERENCES posts(id) ON DELETE CASCADE,
  viewer TEXT NOT NULL,
  PRIMARY KEY (post, viewer)
) WITHOUT ROWID;
)sql",
    // 14: a reply lives where its thread does, so it is seen by the same people as the post it answers
    R"sql(
WITH RECURSIVE thread(id, group_id) AS (
  SELECT id, group_id FROM posts WHERE reply_to IS NULL
  UNION ALL SELECT posts.id, thread.group_id FROM posts JOIN thread ON posts.reply_to = thread.id
)
UPDATE posts SET group_id = (SELECT thread.group_id FROM thread WHERE thread.id = posts.id)
WHERE reply_to IS NOT NULL;
)sql",
    // 15: the catalogue in the offered languages (achievements here, shop items and games where
    // they are added), answered in the caller's language and else as stored (English); Pellom's
    // achievements; a notification's type and the data its text is made of, so the interface can
    // word it in the reader's language
    R"sql(
CREATE TABLE achievement_texts (
  achievement INTEGER NOT NULL REFERENCES achievements(id) ON DELETE CASCADE,
  language TEXT NOT NULL,
  name TEXT NOT NULL,
  description TEXT,
  PRIMARY KEY (achievement, language)
) WITHOUT ROWID;
CREATE TABLE shop_item_texts (
  item INTEGER NOT NULL REFERENCES shop_items(id) ON DELETE CASCADE,
  language TEXT NOT NULL,
  name TEXT NOT NULL,
  description TEXT,
  PRIMARY KEY (item, language)
) WITHOUT ROWID;
CREATE TABLE game_texts (
  game INTEGER NOT NULL REFERENCES games(id) ON DELETE CASCADE,
  language TEXT NOT NULL,
  description TEXT NOT NULL,
  PRIMARY KEY (game, language)
) WITHOUT ROWID;
ALTER TABLE notifications ADD COLUMN type TEXT;
ALTER TABLE notifications ADD COLUMN data TEXT;
INSERT INTO achievements (id, game, key, name, description, icon, points, tier, created) VALUES
  (9, 2, 'pellom_first_game', 'First Run', 'Finish your first Pellom game.', '🕹️', 5, 'tin', 1765756800000),
  (10, 2, 'pellom_score_100', 'Bit Collector', 'Score 100 points in one Pellom game.', '💾', 10, 'bronze', 1765756800000),
  (11, 2, 'pellom_score_500', 'Byte Hoarder', 'Score 500 points in one Pellom game.', '🏅', 25, 'silver', 1765756800000);
INSERT INTO achievement_texts (achievement, language, name, description) VALUES
  (1, 'de', 'Erster Sieg', 'Gewinne deine erste ORBIX-Partie.'),
  (1, 'es', 'Primera victoria', 'Gana tu primera partida de ORBIX.'),
  (1, 'fr', 'Première victoire', 'Gagne ta première partie d’ORBIX.'),
  (1, 'hi', 'पहली जीत', 'अपना पहला ORBIX मैच जीतें।'),
  (1, 'ru', 'Первая победа', 'Выиграй свою первую партию в ORBIX.'),
  (1, 'zh', '首胜', '赢得你的第一场 ORBIX 对局。'),
  (2, 'de', 'Nelly geschubst', 'Besiege Neuling Nelly.'),
  (2, 'es', 'Nelly apartada', 'Vence a Nelly (novata).'),
  (2, 'fr', 'Nelly bousculée', 'Bats Nelly (novice).'),
  (2, 'hi', 'नेली को हराया', 'नेली (नौसिखिया) को हराएँ।'),
  (2, 'ru', 'Нелли повержена', 'Обыграй Нелли (новичок).'),
  (2, 'zh', '轻推内莉', '击败内莉（新手）。'),
  (3, 'de', 'Al ausgespielt', 'Besiege Leichtgewicht Al.'),
  (3, 'es', 'Al superado', 'Vence a Al (fácil).'),
  (3, 'fr', 'Al déjoué', 'Bats Al (facile).'),
  (3, 'hi', 'अल को मात', 'अल (आसान) को हराएँ।'),
  (3, 'ru', 'Эл переигран', 'Обыграй Эла (лёгкий).'),
  (3, 'zh', '智胜阿尔', '击败阿尔（简单）。'),
  (4, 'de', 'Maddy gemeistert', 'Besiege Mittelgewicht Maddy.'),
  (4, 'es', 'Maddy dominada', 'Vence a Maddy (media).'),
  (4, 'fr', 'Maddy maîtrisée', 'Bats Maddy (moyenne).'),
  (4, 'hi', 'मैडी पर महारत', 'मैडी (मध्यम) को हराएँ।'),
  (4, 'ru', 'Мэдди покорена', 'Обыграй Мэдди (средняя).'),
  (4, 'zh', '征服玛蒂', '击败玛蒂（中等）。'),
  (5, 'de', 'Albert gestürzt', 'Besiege Schwergewicht Albert, der fehlerfrei spielt.'),
  (5, 'es', 'Albert derribado', 'Vence a Albert (difícil), que juega a la perfección.'),
  (5, 'fr', 'Albert renversé', 'Bats Albert (difficile), qui joue parfaitement.'),
  (5, 'hi', 'अल्बर्ट धराशायी', 'अल्बर्ट (कठिन) को हराएँ, जो बिना चूक खेलता है।'),
  (5, 'ru', 'Альберт низвергнут', 'Обыграй Альберта (сложный), который играет безупречно.'),
  (5, 'zh', '扳倒阿尔伯特', '击败下棋毫无失误的阿尔伯特（困难）。'),
  (6, 'de', 'Hattrick', 'Gewinne drei ORBIX-Partien in Folge.'),
  (6, 'es', 'Triplete', 'Gana tres partidas de ORBIX seguidas.'),
  (6, 'fr', 'Coup du chapeau', 'Gagne trois parties d’ORBIX d’affilée.'),
  (6, 'hi', 'हैट्रिक', 'लगातार तीन ORBIX मैच जीतें।'),
  (6, 'ru', 'Хет-трик', 'Выиграй три партии в ORBIX подряд.'),
  (6, 'zh', '帽子戏法', '连续赢得三场 ORBIX 对局。'),
  (7, 'de', 'Unaufhaltsam', 'Gewinne fünf ORBIX-Partien in Folge.'),
  (7, 'es', 'Imparable', 'Gana cinco partidas de ORBIX seguidas.'),
  (7, 'fr', 'Inarrêtable', 'Gagne cinq parties d’ORBIX d’affilée.'),
  (7, 'hi', 'अजेय', 'लगातार पाँच ORBIX मैच जीतें।'),
  (7, 'ru', 'Неудержимый', 'Выиграй пять партий в ORBIX подряд.'),
  (7, 'zh', '势不可挡', '连续赢得五场 ORBIX 对局。'),
  (8, 'de', 'Freundschaftliche Rivalen', 'Gewinne eine ORBIX-Partie gegen jemanden aus deiner Freundesliste.'),
  (8, 'es', 'Rival amistoso', 'Gana una partida de ORBIX contra un amigo.'),
  (8, 'fr', 'Rivalité amicale', 'Gagne une partie d’ORBIX contre un ami.'),
  (8, 'hi', 'दोस्ताना प्रतिद्वंद्वी', 'किसी दोस्त के विरुद्ध एक ORBIX मैच जीतें।'),
  (8, 'ru', 'Дружеское соперничество', 'Выиграй партию в ORBIX у друга.'),
  (8, 'zh', '友好对手', '在 ORBIX 对局中战胜一位好友。'),
  (9, 'de', 'Erste Runde', 'Beende dein erstes Pellom-Spiel.'),
  (9, 'es', 'Primera partida', 'Termina tu primera partida de Pellom.'),
  (9, 'fr', 'Première partie', 'Termine ta première partie de Pellom.'),
  (9, 'hi', 'पहला खेल', 'अपना पहला Pellom खेल पूरा करें।'),
  (9, 'ru', 'Первый заход', 'Заверши свою первую игру в Pellom.'),
  (9, 'zh', '初次上阵', '完成你的第一局 Pellom。'),
  (10, 'de', 'Bitsammler', 'Erreiche 100 Punkte in einem Pellom-Spiel.'),
  (10, 'es', 'Coleccionista de bits', 'Consigue 100 puntos en una partida de Pellom.'),
  (10, 'fr', 'Collectionneur de bits', 'Marque 100 points en une partie de Pellom.'),
  (10, 'hi', 'बिट संग्राहक', 'एक Pellom खेल में 100 अंक बनाएँ।'),
  (10, 'ru', 'Собиратель битов', 'Набери 100 очков за одну игру в Pellom.'),
  (10, 'zh', '比特收集者', '在一局 Pellom 中获得 100 分。'),
  (11, 'de', 'Byte-Hamster', 'Erreiche 500 Punkte in einem Pellom-Spiel.'),
  (11, 'es', 'Acaparador de bytes', 'Consigue 500 puntos en una partida de Pellom.'),
  (11, 'fr', 'Accumulateur d’octets', 'Marque 500 points en une partie de Pellom.'),
  (11, 'hi', 'बाइट जमाखोर', 'एक Pellom खेल में 500 अंक बनाएँ।'),
  (11, 'ru', 'Накопитель байтов', 'Набери 500 очков за одну игру в Pellom.'),
  (11, 'zh', '字节囤积者', '在一局 Pellom 中获得 500 分。');
)sql",
};

// Returns how many scripts the database has had. The same number is the array index of the next
// one, while the comments in the array count from 1: version 13 means that scripts 1 to 13 are in,
// and kMigrations[13] is the one marked 14.
int64_t schema_version(Database& db) {
  // SQLite keeps user_version in the database file's header and gives it no meaning of its own. A
  // new database has 0, so it needs no special case and starts with the first script. A table for
  // the version would have to exist before it could be read.
  auto q = db.query("PRAGMA user_version");
  q.step();
  return q.integer(0);
}

}  // namespace

// New schema changes go at the end of kMigrations as a further script. Editing a script that a
// database has already had changes nothing there, and only new databases would get the edit, so
// the two schemas would drift apart. Inserting or removing one in the middle shifts the indexes:
// existing databases would then skip a script or run one twice, and a repeated CREATE TABLE fails.
// Calling migrate on an up-to-date database does nothing beyond reading the version.
void migrate(Database& db) {
  // With 15 scripts, a new database runs indexes 0 to 14 and ends at version 15. One at version 13
  // runs indexes 13 and 14, and one at 15 runs none. A database with a higher version than the
  // array's size is also left as it is, since there are no scripts for going back. The version is
  // read once and then counted here, so no other process may be migrating the same database
  // meanwhile. The cast keeps the comparison between signed numbers.
  for (auto version = schema_version(db); version < static_cast<int64_t>(kMigrations.size()); ++version) {
    Transaction tx(db);
    // Statement order inside a script matters. Script 10 adds member_count as 0, fills it by
    // counting and only then creates the triggers: a group with 3 members gets 3, and the next to
    // join makes it 4. INSERT OR REPLACE on an existing membership would count it twice, because
    // SQLite fires delete triggers for replaced rows only with recursive_triggers on. Script 14
    // walks down from each thread's first post: if post 10 is in group 7, reply 11 to it and reply
    // 12 to 11 both get 7; without a group, they get NULL.
    db.execute_script(kMigrations[static_cast<size_t>(version)]);
    db.execute_script(("PRAGMA user_version=" + std::to_string(version + 1)).c_str());
    // Existing rows must fit a script's constraints for it to get this far. Script 12 fails if two
    // files share a host_id, and script 15 fails if achievement numbers 9 to 11 or their keys are
    // taken, as it uses plain INSERTs. Its new achievements also go in before the translations
    // that refer to them. A column added to a filled table as NOT NULL needs a default, which is
    // why received and animated start at 0.
    tx.commit();
  }
}

}  // namespace kova::store

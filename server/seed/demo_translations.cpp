/*
 * Holds the translated texts of the demo catalogue and copies them into the store, one row per
 * text and language. Shop texts name their item in English and are linked through the map of ids
 * that add_demo_shop builds while inserting the items, so they can only be added after those. Game
 * texts carry the game's number themselves and need no map. English has no rows in either table;
 * for the shop it is the text in the item's own row.
 */
#include "seed/demo_translations.h"

#include <array>

#include "store/games.h"
#include "store/shop.h"

namespace kova::seed {
namespace {

// One item in one language. Name and description are translated together, so a row always supplies
// both. The pointers refer to string literals, which live as long as the program, and nothing here
// has to be freed.
struct ItemText {
  const char* item;  // the English name it translates
  // A two-letter code, one of de, es, fr, hi, ru and zh in both tables. It is handed to the store
  // exactly as written, so a new row should use the same lower-case form.
  const char* language;
  const char* name;
  const char* description;
};

// 14 items times 6 languages make 84 rows, grouped by item with the language codes in alphabetical
// order. A new item needs six more rows and a size of 90; a new language needs one row per item
// and a size of 98. Surplus rows do not compile, but a size that is too large compiles and fills
// the rest with null pointers, which must not reach the lookup by name. The order itself does not
// matter to the code, it only makes a gap easy to spot.
constexpr std::array<ItemText, 84> kItemTexts = {{
    {"Aurora Frame", "de", "Polarlicht-Rahmen", "Ein schimmernder grün-violetter Rahmen um dein Profilbild."},
    {"Aurora Frame", "es", "Marco Aurora", "Un marco verde y violeta reluciente alrededor de tu foto de perfil."},
    {"Aurora Frame", "fr", "Cadre Aurore", "Un cadre vert et violet chatoyant autour de ta photo de profil."},
    {"Aurora Frame", "hi", "ऑरोरा फ़्रेम", "आपकी प्रोफ़ाइल तस्वीर के चारों ओर झिलमिलाता हरा-बैंगनी फ़्रेम।"},
    {"Aurora Frame", "ru", "Рамка «Сияние»", "Мерцающая зелёно-фиолетовая рамка вокруг твоего фото профиля."},
    {"Aurora Frame", "zh", "极光相框", "环绕你头像的闪烁绿紫色相框。"},
    {"Ember Frame", "de", "Glut-Rahmen", "Glühende Kohlen rund um dein Profilbild."},
    {"Ember Frame", "es", "Marco Brasa", "Brasas encendidas alrededor de tu foto de perfil."},
    {"Ember Frame", "fr", "Cadre Braise", "Des braises rougeoyantes autour de ta photo de profil."},
    {"Ember Frame", "hi", "अंगारा फ़्रेम", "आपकी प्रोफ़ाइल तस्वीर के चारों ओर दहकते अंगारे।"},
    {"Ember Frame", "ru", "Рамка «Угли»", "Тлеющие угли вокруг твоего фото профиля."},
    {"Ember Frame", "zh", "余烬相框", "环绕你头像的炽热炭火。"},
    {"Nebula Name Colour", "de", "Namensfarbe Nebel", "Dein Name in einem violetten Nebelverlauf."},
    {"Nebula Name Colour", "es", "Color de nombre Nebulosa", "Tu nombre con un degradado violeta de nebulosa."},
    {"Nebula Name Colour", "fr", "Couleur de nom Nébuleuse", "Ton nom dans un dégradé violet de nébuleuse."},
    {"Nebula Name Colour", "hi", "नेबुला नाम रंग", "बैंगनी नेबुला ग्रेडिएंट में आपका नाम।"},
    {"Nebula Name Colour", "ru", "Цвет имени «Туманность»", "Твоё имя в фиолетовом градиенте туманности."},
    {"Nebula Name Colour", "zh", "星云名字颜色", "紫色星云渐变的名字。"},
    {"Gold Name Colour", "de", "Namensfarbe Gold", "Dein Name in poliertem Gold."},
    {"Gold Name Colour", "es", "Color de nombre Oro", "Tu nombre en oro pulido."},
    {"Gold Name Colour", "fr", "Couleur de nom Or", "Ton nom en or poli."},
    {"Gold Name Colour", "hi", "सुनहरा नाम रंग", "चमकाए हुए सोने में आपका नाम।"},
    {"Gold Name Colour", "ru", "Цвет имени «Золото»", "Твоё имя в полированном золоте."},
    {"Gold Name Colour", "zh", "金色名字颜色", "抛光金色的名字。"},
    {"Stargazer Badge", "de", "Sternengucker-Abzeichen", "Für alle, die nach oben schauen."},
    {"Stargazer Badge", "es", "Insignia Observador de estrellas", "Para quienes miran hacia arriba."},
    {"Stargazer Badge", "fr", "Badge Astronome", "Pour celles et ceux qui lèvent les yeux."},
    {"Stargazer Badge", "hi", "तारादर्शी बैज", "उनके लिए जो ऊपर देखते हैं।"},
    {"Stargazer Badge", "ru", "Значок «Звездочёт»", "Для тех, кто смотрит вверх."},
    {"Stargazer Badge", "zh", "观星者徽章", "献给仰望星空的人。"},
    {"Founders' Comet Badge", "de", "Gründer-Komet-Abzeichen", "Es wurden nur fünfzig Stück hergestellt."},
    {"Founders' Comet Badge", "es", "Insignia Cometa de los fundadores", "Solo se hicieron cincuenta."},
    {"Founders' Comet Badge", "fr", "Badge Comète des fondateurs", "Il n’en a été fait que cinquante."},
    {"Founders' Comet Badge", "hi", "संस्थापक धूमकेतु बैज", "ऐसे केवल पचास ही बनाए गए।"},
    {"Founders' Comet Badge", "ru", "Значок «Комета основателей»", "Всего их сделали пятьдесят."},
    {"Founders' Comet Badge", "zh", "创始者彗星徽章", "仅制作了五十枚。"},
    {"ORBIX Obsidian Board", "de", "ORBIX-Obsidianbrett", "Ein poliertes schwarzes Brett für ORBIX-Partien."},
    {"ORBIX Obsidian Board", "es", "Tablero de obsidiana de ORBIX", "Un tablero negro pulido para las partidas de ORBIX."},
    {"ORBIX Obsidian Board", "fr", "Plateau d’obsidienne ORBIX", "Un plateau noir poli pour les parties d’ORBIX."},
    {"ORBIX Obsidian Board", "hi", "ORBIX ऑब्सिडियन बोर्ड", "ORBIX मैचों के लिए चमकाया हुआ काला बोर्ड।"},
    {"ORBIX Obsidian Board", "ru", "Обсидиановая доска ORBIX", "Полированная чёрная доска для партий в ORBIX."},
    {"ORBIX Obsidian Board", "zh", "ORBIX 黑曜石棋盘", "用于 ORBIX 对局的抛光黑色棋盘。"},
    {"ORBIX Crystal Pieces", "de", "ORBIX-Kristallsteine", "Durchscheinende Spielsteine, die das Licht einfangen."},
    {"ORBIX Crystal Pieces", "es", "Fichas de cristal de ORBIX", "Fichas translúcidas que atrapan la luz."},
    {"ORBIX Crystal Pieces", "fr", "Pions de cristal ORBIX", "Des pions translucides qui captent la lumière."},
    {"ORBIX Crystal Pieces", "hi", "ORBIX क्रिस्टल मोहरे", "पारभासी मोहरे जो रोशनी पकड़ लेते हैं।"},
    {"ORBIX Crystal Pieces", "ru", "Хрустальные фишки ORBIX", "Полупрозрачные фишки, играющие на свету."},
    {"ORBIX Crystal Pieces", "zh", "ORBIX 水晶棋子", "晶莹剔透、捕捉光芒的棋子。"},
    {"Extra Save Slot", "de", "Zusätzlicher Speicherplatz", "Ein Speicherplatz mehr in jedem Spiel, das Spielstände speichert."},
    {"Extra Save Slot", "es", "Ranura de guardado extra", "Una ranura de guardado más en cada juego que guarda partidas."},
    {"Extra Save Slot", "fr", "Emplacement de sauvegarde en plus", "Un emplacement de sauvegarde de plus dans chaque jeu qui en a."},
    {"Extra Save Slot", "hi", "अतिरिक्त सेव स्लॉट", "सेव रखने वाले हर गेम में एक और सेव स्लॉट।"},
    {"Extra Save Slot", "ru", "Дополнительный слот сохранения", "Ещё один слот сохранения в каждой игре с сохранениями."},
    {"Extra Save Slot", "zh", "额外存档位", "在每个支持存档的游戏中多一个存档位。"},
    {"Double Points (1 hour)", "de", "Doppelte Punkte (1 Stunde)", "Eine Stunde lang doppelte Punkte sammeln."},
    {"Double Points (1 hour)", "es", "Puntos dobles (1 hora)", "Gana el doble de puntos durante una hora."},
    {"Double Points (1 hour)", "fr", "Points doublés (1 heure)", "Gagne deux fois plus de points pendant une heure."},
    {"Double Points (1 hour)", "hi", "दोगुने अंक (1 घंटा)", "एक घंटे तक दोगुने अंक कमाएँ।"},
    {"Double Points (1 hour)", "ru", "Двойные очки (1 час)", "Получай вдвое больше очков в течение часа."},
    {"Double Points (1 hour)", "zh", "双倍积分（1 小时）", "一小时内获得双倍积分。"},
    {"Double Points (24 hours)", "de", "Doppelte Punkte (24 Stunden)", "Einen Tag lang doppelte Punkte sammeln."},
    {"Double Points (24 hours)", "es", "Puntos dobles (24 horas)", "Gana el doble de puntos durante un día."},
    {"Double Points (24 hours)", "fr", "Points doublés (24 heures)", "Gagne deux fois plus de points pendant une journée."},
    {"Double Points (24 hours)", "hi", "दोगुने अंक (24 घंटे)", "एक दिन तक दोगुने अंक कमाएँ।"},
    {"Double Points (24 hours)", "ru", "Двойные очки (24 часа)", "Получай вдвое больше очков в течение суток."},
    {"Double Points (24 hours)", "zh", "双倍积分（24 小时）", "一天内获得双倍积分。"},
    {"Streak Shield", "de", "Serienschutz", "Hält deine tägliche Serie über einen verpassten Tag hinweg."},
    {"Streak Shield", "es", "Escudo de racha", "Mantiene tu racha diaria aunque te saltes un día."},
    {"Streak Shield", "fr", "Bouclier de série", "Préserve ta série quotidienne malgré un jour manqué."},
    {"Streak Shield", "hi", "स्ट्रीक कवच", "एक दिन छूटने पर भी आपकी रोज़ की स्ट्रीक बनाए रखता है।"},
    {"Streak Shield", "ru", "Щит серии", "Сохраняет твою ежедневную серию, если пропустишь один день."},
    {"Streak Shield", "zh", "连胜护盾", "错过一天也能保住你的每日连续记录。"},
    {"Meteor Shower Boost", "de", "Sternschnuppen-Booster", "Eine Stunde lang dreifache Punkte. Nur in kleiner Stückzahl."},
    {"Meteor Shower Boost", "es", "Impulso Lluvia de meteoros", "Puntos triples durante una hora. Edición limitada."},
    {"Meteor Shower Boost", "fr", "Bonus Pluie de météores", "Points triplés pendant une heure. Édition limitée."},
    {"Meteor Shower Boost", "hi", "उल्का वर्षा बूस्ट", "एक घंटे तक तिगुने अंक। सीमित संस्करण।"},
    {"Meteor Shower Boost", "ru", "Ускоритель «Звездопад»", "Тройные очки в течение часа. Ограниченный выпуск."},
    {"Meteor Shower Boost", "zh", "流星雨加成", "一小时内获得三倍积分。限量发售。"},
    {"Retired Pixel Frame", "de", "Ausgemusterter Pixel-Rahmen", "Wird nicht mehr verkauft."},
    {"Retired Pixel Frame", "es", "Marco Píxel retirado", "Ya no está a la venta."},
    {"Retired Pixel Frame", "fr", "Cadre Pixel retiré", "N’est plus vendu."},
    {"Retired Pixel Frame", "hi", "सेवानिवृत्त पिक्सेल फ़्रेम", "अब नहीं बिकता।"},
    {"Retired Pixel Frame", "ru", "Снятая с продажи пиксельная рамка", "Больше не продаётся."},
    {"Retired Pixel Frame", "zh", "已停售像素相框", "已不再出售。"},
}};

// One game's description in one language. Unlike ItemText it has no name field, so these rows
// translate the description alone.
struct GameText {
  // The game's number as the store knows it. It is passed on directly, so it has to agree with the
  // numbers under which the games are stored.
  int64_t game;
  const char* language;
  const char* description;
};

// 3 games times 6 languages make 18 rows, in the same language order as the shop texts. A fourth
// game would bring the size to 24, a seventh language to 21. Here too the size has to match the
// rows: an entry filled in by the compiler would have game 0 and null texts.
constexpr std::array<GameText, 18> kGameTexts = {{
    {1, "de", "Drei in einer Reihe auf einem Brett mit neun Feldern, gegen Freunde oder den Computer."},
    {1, "es", "Tres en raya en un tablero de nueve casillas, contra amigos o contra el ordenador."},
    {1, "fr", "Trois à la suite sur un plateau de neuf cases, contre des amis ou l’ordinateur."},
    {1, "hi", "नौ खानों वाले बोर्ड पर एक पंक्ति में तीन, दोस्तों या कंप्यूटर के विरुद्ध।"},
    {1, "ru", "Три в ряд на поле из девяти клеток — против друзей или компьютера."},
    {1, "zh", "在九格棋盘上连成三子，与好友或电脑对战。"},
    {2, "de", "Ein Arcade-Spiel aus Bits und Bytes."},
    {2, "es", "Un juego arcade de bits y bytes."},
    {2, "fr", "Un jeu d’arcade fait de bits et d’octets."},
    {2, "hi", "बिट्स और बाइट्स का एक आर्केड गेम।"},
    {2, "ru", "Аркада из битов и байтов."},
    {2, "zh", "一款关于比特与字节的街机游戏。"},
    {3, "de", "Ein Handelsabenteuer in den Sümpfen, das beim Spielen laufend gespeichert wird."},
    {3, "es", "Una aventura comercial en las marismas que se guarda sobre la marcha."},
    {3, "fr", "Une aventure marchande dans les marais, sauvegardée au fil du jeu."},
    {3, "hi", "दलदलों में एक व्यापारिक रोमांच, जो खेलते-खेलते सेव होता है।"},
    {3, "ru", "Торговое приключение на болотах с автосохранением."},
    {3, "zh", "沼泽中的贸易冒险，随玩随存。"},
}};

}  // namespace

// Expects items to map each English name to the id of a stored item. The tables are joined only by
// that text: the row for "Aurora Frame" in "de" finds the id that add_demo_shop noted under
// "Aurora Frame" and stores the German name and description with it. An item without rows in
// kItemTexts causes no error; it simply gets no translated text.
void add_demo_shop_texts(routes::Context& ctx, const std::map<std::string, int64_t>& items) {
  for (const auto& text : kItemTexts) {
    // at() throws std::out_of_range for a name not in the map, so a spelling that differs from the
    // shop table, even by a space or an apostrophe, stops the seeding instead of dropping the text
    // unnoticed. The name is looked up again for each language, six times per item, which costs
    // little at this size.
    store::insert_shop_item_text(ctx.db, items.at(text.item), text.language, text.name, text.description);
  }
}

// Independent of the shop: it takes no map and can run before or after add_demo_shop_texts. What
// it relies on is that the numbers in kGameTexts are those of the demo's games.
void add_demo_game_texts(routes::Context& ctx) {
  // Stores one description per row, 18 in all, each identified by its game and language.
  for (const auto& text : kGameTexts) store::insert_game_text(ctx.db, text.game, text.language, text.description);
}

}  // namespace kova::seed

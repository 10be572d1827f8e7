// The words of the windows' own parts (the permission question, the right-click menu) as the page
// hands them over, and which of the engine's menu items the program keeps where.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <tuple>
#include <vector>

#include <nlohmann/json.hpp>

#include "host_fixture.h"
#include "shell/gtk/context_menu_choice.h"
#include "shell/window_texts.h"

namespace kova {
namespace {

using nlohmann::json;
using testing::Host;

// The German call the contract declares: every key, in the page's words.
json german_labels() {
  // The example in the contract file serves as the valid input, so these tests follow the contract
  // when a key is added there. at() throws on a missing key, which fails the test instead of going
  // on with half an object.
  const json contract = json::parse(std::ifstream(KOVA_HOST_CONTRACT_FILE));
  for (const auto& command : contract.at("commands")) {
    if (command.at("name") == "set_window_labels") return command.at("example");
  }
  // ADD_FAILURE records the failure and goes on; the ASSERT macros return without a value and
  // cannot be used in a function that returns json.
  ADD_FAILURE() << "set_window_labels is not declared";
  return json::object();
}

TEST_F(Host, WindowsTakeTheirTextsFromThePage) {
  // Before the page has called, the windows already have English texts to show.
  EXPECT_EQ(shell_.window_texts.media.microphone.question, "Allow KOVA to use your microphone?");

  const json german = german_labels();
  ASSERT_TRUE(call("set_window_labels", german).ok());
  const shell::WindowTexts& taken = shell_.window_texts;
  EXPECT_EQ(taken.media.title, "KOVA: Kamera, Mikrofon und Bildschirm");
  EXPECT_EQ(taken.media.deny, "Ablehnen");
  EXPECT_EQ(taken.media.allow, "Zulassen");
  EXPECT_EQ(taken.media.microphone_and_camera.question, "Darf KOVA dein Mikrofon und deine Kamera verwenden?");
  EXPECT_EQ(taken.media.screen.detail, german.at("screenDetail"));
  EXPECT_EQ(taken.menu.remove, "Löschen");
  EXPECT_EQ(taken.menu.copy_image, "Bild kopieren");

  // a sentence may run to 400 bytes (133 characters of Devanagari), a label to 100
  const std::string devanagari_400 = "आ" + [] { std::string s; for (int i = 0; i < 132; ++i) s += "क"; return s; }() + "a";
  // A Devanagari letter takes 3 bytes in UTF-8, so 1 + 132 letters make 399 bytes and the final
  // "a" brings the text to exactly 400.
  ASSERT_EQ(devanagari_400.size(), 400u);
  json long_but_sound = german;
  long_but_sound["cameraDetail"] = devanagari_400;
  long_but_sound["menuCopy"] = std::string(100, 'c');
  ASSERT_TRUE(call("set_window_labels", long_but_sound).ok());
  EXPECT_EQ(shell_.window_texts.media.camera.detail, devanagari_400);
  // Back to the German texts, so that the checks after the refusals compare with known values and
  // not with the long ones.
  ASSERT_TRUE(call("set_window_labels", german).ok());

  // The length rows are one byte past each limit: 101 for a label, 400 + 1 for a sentence.
  // Newline, tab and DEL stand for the control characters; DEL is 0x7f, so a check for bytes below
  // 0x20 alone would let it through.
  const std::vector<Refusal> refused = {
      {"language", "de_DE", "language code"},
      {"language", "d", "language code"},
      {"language", "de-DE\nAllowed", "language code"},
      {"language", 7, "string"},
      {"permissionTitle", "", "1 to 100 bytes"},
      {"permissionAllow", std::string(101, 'a'), "1 to 100 bytes"},
      {"menuSelectAll", "Alles\tauswählen", "no control characters"},
      {"microphoneQuestion", devanagari_400 + "?", "1 to 400 bytes"},
      {"screenDetail", "Bildschirm\x7f", "no control characters"},
      {"menuCopyLink", nullptr, "string"},
  };
  expect_refusals("set_window_labels", german, refused);
  // There is no partial update: a call that leaves out one key is refused like one with a bad
  // value.
  json missing = german;
  missing.erase("menuPaste");
  ASSERT_FALSE(call("set_window_labels", missing).ok());
  // nothing refused was taken, not even the sound keys beside the bad one
  EXPECT_EQ(shell_.window_texts.media.allow, "Zulassen");
  // This is the key the last call left out; it keeps the text of the last accepted call.
  EXPECT_EQ(shell_.window_texts.menu.paste, "Einfügen");
  EXPECT_EQ(shell_.window_texts.menu.copy_link, "Link-Adresse kopieren");
}

TEST(WindowTexts, ButtonsAndMenuItemsShowTheTextAsItIsWithItsFirstCharacterAsAccessKey) {
  // In GTK labels an underscore marks the next character as the access key and a doubled one shows
  // a literal underscore. So "Zu_lassen" becomes the mark plus "Zu__lassen", and "_" becomes the
  // mark plus "__", three in all. The Chinese row shows that the mark goes before a whole
  // multi-byte character.
  const std::tuple<const char*, const char*> cases[] = {
      {"Allow", "_Allow"},
      {"Zu_lassen", "_Zu__lassen"},
      {"_", "___"},
      {"允许", "_允许"},
  };
  for (const auto& [text, marked] : cases) EXPECT_EQ(shell::with_access_key(text), marked) << text;
}

using shell::gtk::MenuAction;
using shell::gtk::MenuContext;
using shell::gtk::MenuItemChoice;

// What WebKit proposes over a text field with nothing selected: editing items (Cut, Copy and Delete
// not runnable) beside items the program drops (emoji, input methods are not stock items it knows).
const std::vector<MenuItemChoice> kFieldProposal{{MenuAction::cut, false},   {MenuAction::copy, false},
                                                 {MenuAction::paste, true},  {MenuAction::remove, false},
                                                 {MenuAction::select_all, true}};
// Over a linked image inside selected text: WebKit's link, image and copy items.
const std::vector<MenuItemChoice> kLinkedImageProposal{
    {MenuAction::copy_link, true}, {MenuAction::copy_image, true}, {MenuAction::copy, true}, {MenuAction::inspect, true}};

TEST(ContextMenu, KeepsOnlyWhatSuitsWhereThePointerIs) {
  // Each context sets just the flags its name speaks of. The plain page sets none, which is the
  // case where no menu may open.
  MenuContext field;
  field.editable = true;
  MenuContext selected_text;
  selected_text.selection = true;
  MenuContext link;
  link.link = true;
  MenuContext image;
  image.image = true;
  MenuContext linked_image_in_selection;
  linked_image_in_selection.link = linked_image_in_selection.image = linked_image_in_selection.selection = true;
  MenuContext page;
  MenuContext page_with_inspector;
  page_with_inspector.developer_tools = true;
  MenuContext field_with_inspector = field;
  field_with_inspector.developer_tools = true;

  // Everything is proposed and runnable here, so whatever a case loses is lost to the context and
  // not to a gap in the proposal.
  const std::vector<MenuItemChoice> everything{{MenuAction::inspect, true},    {MenuAction::copy_image, true},
                                               {MenuAction::copy_link, true},  {MenuAction::select_all, true},
                                               {MenuAction::remove, true},     {MenuAction::paste, true},
                                               {MenuAction::copy, true},       {MenuAction::cut, true}};
  // Each row holds a description, the context, the engine's proposal and the items that must
  // remain. The context decides what stays, the program decides the order, and the runnable flag
  // passes through unchanged. For the linked image, link, image, copy, inspect becomes copy, link,
  // image: inspect goes because developer tools are off. Of two equal actions the first wins, so
  // paste(false), paste(true) leaves paste(false).
  const std::tuple<const char*, MenuContext, std::vector<MenuItemChoice>, std::vector<MenuItemChoice>> cases[] = {
      {"a text field keeps its editing items, runnable or not, in the program's order", field, kFieldProposal,
       kFieldProposal},
      {"a text field takes nothing the engine did not propose", field, {{MenuAction::paste, true}},
       {{MenuAction::paste, true}}},
      {"selected text offers Copy only", selected_text, everything, {{MenuAction::copy, true}}},
      {"a link offers its address", link, everything, {{MenuAction::copy_link, true}}},
      {"an image offers a copy of itself", image, everything, {{MenuAction::copy_image, true}}},
      {"a linked image in a selection offers all three copies", linked_image_in_selection, kLinkedImageProposal,
       {{MenuAction::copy, true}, {MenuAction::copy_link, true}, {MenuAction::copy_image, true}}},
      {"the page elsewhere opens no menu", page, everything, {}},
      {"with the inspector on, it opens anywhere", page_with_inspector, everything, {{MenuAction::inspect, true}}},
      {"with the inspector on, a text field adds it last", field_with_inspector,
       {{MenuAction::inspect, true}, {MenuAction::paste, true}},
       {{MenuAction::paste, true}, {MenuAction::inspect, true}}},
      {"an item the engine proposes twice shows once", field, {{MenuAction::paste, false}, {MenuAction::paste, true}},
       {{MenuAction::paste, false}}},
  };
  for (const auto& [what, context, proposed, kept] : cases) {
    // Comparing whole vectors checks the order and the number of items too, so an extra or
    // misplaced item fails the case.
    EXPECT_EQ(shell::gtk::kept_menu_items(context, proposed), kept) << what;
  }
}

}  // namespace
}  // namespace kova

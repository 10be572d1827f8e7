#pragma once
// Which items the web view's right-click menu keeps. An application window has
// no use for a browser's navigation, download and new-window items: text fields
// and selected text keep the editing and clipboard items, a link and an image
// their copy item, and everywhere else no menu opens (with the web inspector
// turned on, its item opens everywhere). Pure logic, no GTK.
#include <vector>

namespace kova::shell::gtk {

// The menu actions the program shows, in the order it shows them.
enum class MenuAction { cut, copy, paste, remove, select_all, copy_link, copy_image, inspect };

// What the pointer is over when the menu is asked for.
struct MenuContext {
  bool editable = false;
  bool selection = false;
  bool link = false;
  bool image = false;
  bool developer_tools = false;  // the web inspector is turned on (debug logging of the web view)
};

// An item of the engine's proposed menu: its action and whether it can run now.
struct MenuItemChoice {
  MenuAction action;
  bool enabled = true;

  bool operator==(const MenuItemChoice&) const = default;
};

// The proposed items that suit the context, in the program's order, each once.
// Empty when no menu should open.
std::vector<MenuItemChoice> kept_menu_items(const MenuContext& context, const std::vector<MenuItemChoice>& proposed);

// Items of different sections are set apart by a separator.
int menu_section(MenuAction action);

}  // namespace kova::shell::gtk

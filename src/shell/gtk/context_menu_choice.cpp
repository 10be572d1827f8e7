/*
 * Filters a proposed menu down to the items that fit what was clicked, puts them in the enum's
 * order and numbers the groups that separators divide. The functions hold no state.
 */
#include "shell/gtk/context_menu_choice.h"

#include <algorithm>

namespace kova::shell::gtk {
namespace {

bool suits(MenuAction action, const MenuContext& context) {
  switch (action) {
    case MenuAction::cut:
    case MenuAction::paste:
    case MenuAction::remove:
    case MenuAction::select_all:
      return context.editable;
    case MenuAction::copy:
      return context.editable || context.selection;
    case MenuAction::copy_link:
      return context.link;
    case MenuAction::copy_image:
      return context.image;
    case MenuAction::inspect:
      return context.developer_tools;
  }
  return false;
}

}  // namespace

std::vector<MenuItemChoice> kept_menu_items(const MenuContext& context, const std::vector<MenuItemChoice>& proposed) {
  std::vector<MenuItemChoice> kept;
  for (const MenuItemChoice& item : proposed) {
    // The first proposed item with a given action wins, together with its enabled flag. Proposing
    // copy, copy, cut over a text field gives cut, copy.
    const bool known = std::ranges::any_of(kept, [&](const MenuItemChoice& k) { return k.action == item.action; });
    if (!known && suits(item.action, context)) kept.push_back(item);
  }
  // Sorting compares the enumerators' values, so reordering MenuAction reorders the menu and must
  // keep the sections of menu_section contiguous.
  std::ranges::stable_sort(kept, {}, &MenuItemChoice::action);
  return kept;
}

int menu_section(MenuAction action) {
  switch (action) {
    case MenuAction::cut:
    case MenuAction::copy:
    case MenuAction::paste:
    case MenuAction::remove:
      return 0;
    case MenuAction::select_all:
      return 1;
    case MenuAction::copy_link:
    case MenuAction::copy_image:
      return 2;
    case MenuAction::inspect:
      return 3;
  }
  return 0;
}

}  // namespace kova::shell::gtk

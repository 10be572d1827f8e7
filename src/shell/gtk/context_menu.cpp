/*
 * Replaces the items of WebKit's context menu with a chosen subset under the program's own labels.
 * When a menu is about to open, on_context_menu collects what was clicked and what the engine
 * proposes, and kept_menu_items decides which items stay. The menu is then emptied and refilled in
 * that order. The texts are read through a stored pointer at each opening, so they must outlive
 * the view's signal connection.
 */
#include "shell/gtk/context_menu.h"

#include <webkit2/webkit2.h>

#include <optional>
#include <string>
#include <vector>

#include "shell/gtk/context_menu_choice.h"
#include "shell/window_texts.h"

namespace kova::shell::gtk {
namespace {

struct StockAction {
  MenuAction action;
  WebKitContextMenuAction stock;
};

// The table is read in both directions, so an action and a stock value may each appear in one row
// only. A new action needs a row here and a label in label_of; without the row, the engine's item
// is dropped before the choice is made.
constexpr StockAction kStockActions[] = {
    {MenuAction::cut, WEBKIT_CONTEXT_MENU_ACTION_CUT},
    {MenuAction::copy, WEBKIT_CONTEXT_MENU_ACTION_COPY},
    {MenuAction::paste, WEBKIT_CONTEXT_MENU_ACTION_PASTE},
    {MenuAction::remove, WEBKIT_CONTEXT_MENU_ACTION_DELETE},
    {MenuAction::select_all, WEBKIT_CONTEXT_MENU_ACTION_SELECT_ALL},
    {MenuAction::copy_link, WEBKIT_CONTEXT_MENU_ACTION_COPY_LINK_TO_CLIPBOARD},
    {MenuAction::copy_image, WEBKIT_CONTEXT_MENU_ACTION_COPY_IMAGE_TO_CLIPBOARD},
    {MenuAction::inspect, WEBKIT_CONTEXT_MENU_ACTION_INSPECT_ELEMENT},
};

std::optional<MenuAction> action_of(WebKitContextMenuAction stock) {
  for (const auto& known : kStockActions) {
    if (known.stock == stock) return known.action;
  }
  return std::nullopt;
}

WebKitContextMenuAction stock_of(MenuAction action) {
  for (const auto& known : kStockActions) {
    if (known.action == action) return known.stock;
  }
  return WEBKIT_CONTEXT_MENU_ACTION_NO_ACTION;
}

// The result is a reference, so the fallback must be a static string; a local one would be gone on
// return. new_item does not ask for the inspector's label.
const std::string& label_of(MenuAction action, const ContextMenuTexts& texts) {
  switch (action) {
    case MenuAction::cut: return texts.cut;
    case MenuAction::copy: return texts.copy;
    case MenuAction::paste: return texts.paste;
    case MenuAction::remove: return texts.remove;
    case MenuAction::select_all: return texts.select_all;
    case MenuAction::copy_link: return texts.copy_link;
    case MenuAction::copy_image: return texts.copy_image;
    case MenuAction::inspect: break;
  }
  static const std::string none;
  return none;
}

// The engine's proposal, as far as the program may keep any of it; whether an
// item can run now (Cut without a selection cannot) is the engine's word.
std::vector<MenuItemChoice> proposed_items(WebKitContextMenu* menu) {
  std::vector<MenuItemChoice> proposed;
  // The list belongs to the menu and is not freed here. The choices are copied out as plain
  // values, so they remain usable after the menu's items are removed.
  for (GList* node = webkit_context_menu_get_items(menu); node != nullptr; node = node->next) {
    auto* item = WEBKIT_CONTEXT_MENU_ITEM(node->data);
    const auto action = action_of(webkit_context_menu_item_get_stock_action(item));
    if (!action) continue;
    GAction* gaction = webkit_context_menu_item_get_gaction(item);
    // An item without an action object has no disabled state to report and counts as enabled.
    proposed.push_back({*action, gaction == nullptr || g_action_get_enabled(gaction)});
  }
  return proposed;
}

MenuContext context_of(WebKitWebView* view, WebKitHitTestResult* hit) {
  MenuContext context;
  context.editable = webkit_hit_test_result_context_is_editable(hit);
  context.selection = webkit_hit_test_result_context_is_selection(hit);
  context.link = webkit_hit_test_result_context_is_link(hit);
  context.image = webkit_hit_test_result_context_is_image(hit);
  // Read from the view's settings at each opening, so switching the developer tools on or off
  // takes effect with the next menu.
  context.developer_tools = webkit_settings_get_enable_developer_extras(webkit_web_view_get_settings(view));
  return context;
}

// The inspector is a developer's tool and keeps the engine's own label.
WebKitContextMenuItem* new_item(const MenuItemChoice& choice, const ContextMenuTexts& texts) {
  const WebKitContextMenuAction stock = stock_of(choice.action);
  // The string from with_access_key is a temporary that lasts until the end of this statement,
  // long enough for the call that takes its pointer.
  WebKitContextMenuItem* item =
      choice.action == MenuAction::inspect
          ? webkit_context_menu_item_new_from_stock_action(stock)
          : webkit_context_menu_item_new_from_stock_action_with_label(
                stock, with_access_key(label_of(choice.action, texts)).c_str());
  // A new item does not inherit the state of the one it replaces, so the engine's verdict is
  // copied over; otherwise Cut could look usable without a selection. The type test is also false
  // for null, which skips items that have no action.
  if (GAction* gaction = webkit_context_menu_item_get_gaction(item); G_IS_SIMPLE_ACTION(gaction)) {
    g_simple_action_set_enabled(G_SIMPLE_ACTION(gaction), choice.enabled);
  }
  return item;
}

gboolean on_context_menu(WebKitWebView* view, WebKitContextMenu* menu, GdkEvent*, WebKitHitTestResult* hit,
                         gpointer data) {
  const auto& texts = static_cast<const WindowTexts*>(data)->menu;
  const auto kept = kept_menu_items(context_of(view, hit), proposed_items(menu));
  // TRUE tells WebKit that the signal is handled and suppresses the menu; FALSE at the end lets it
  // show the refilled one.
  if (kept.empty()) return TRUE;  // no menu
  webkit_context_menu_remove_all(menu);
  for (std::size_t i = 0; i < kept.size(); ++i) {
    // A separator goes only between neighbours of different sections, so none can lead, trail or
    // double. If cut and copy share a section and inspect has another, the one separator stands
    // before inspect. Testing i > 0 first keeps i - 1 in range.
    if (i > 0 && menu_section(kept[i].action) != menu_section(kept[i - 1].action)) {
      webkit_context_menu_append(menu, webkit_context_menu_item_new_separator());
    }
    // The menu takes over the new item's floating reference, so nothing is released here.
    webkit_context_menu_append(menu, new_item(kept[i], texts));
  }
  return FALSE;
}

}  // namespace

void trim_context_menu(WebKitWebView* view, const WindowTexts* texts) {
  // The cast is needed because signal data is a non-const pointer; the handler turns it back to
  // const and only reads it. A second call for the same view would connect the handler twice.
  g_signal_connect(view, "context-menu", G_CALLBACK(on_context_menu), const_cast<WindowTexts*>(texts));
}

}  // namespace kova::shell::gtk

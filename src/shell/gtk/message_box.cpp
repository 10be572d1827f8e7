/*
 * Builds a modal GTK dialog, waits in its own loop until it is answered, and reduces the response
 * to yes or no.
 */
#include "shell/gtk/message_box.h"

#include <gtk/gtk.h>

namespace kova::shell::gtk {

bool run_message_box(const std::string& title, const std::string& text, MessageBoxKind kind) {
  const bool question = kind == MessageBoxKind::question;
  GtkWidget* box = gtk_message_dialog_new(nullptr, GTK_DIALOG_MODAL, question ? GTK_MESSAGE_QUESTION : GTK_MESSAGE_INFO,
                                          question ? GTK_BUTTONS_YES_NO : GTK_BUTTONS_OK, "%s", text.c_str());
  gtk_window_set_title(GTK_WINDOW(box), title.c_str());
  const int answer = gtk_dialog_run(GTK_DIALOG(box));
  gtk_widget_destroy(box);
  // Closing the dialog without a button gives another response code, so it counts as a no.
  return answer == GTK_RESPONSE_YES || answer == GTK_RESPONSE_OK;
}

}  // namespace kova::shell::gtk

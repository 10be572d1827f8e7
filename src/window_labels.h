#pragma once
// The words of the program's own parts of its windows (the question before a
// call uses a camera, microphone or screen; the right-click menu), handed over
// by the page in the user's language with the command set_window_labels.
#include <string>

#include "shell/result.h"
#include "shell/window_texts.h"

namespace kova::shell {
class Args;
}

namespace kova {

struct WindowLabels {
  std::string language;  // the page's language code, for the log
  shell::WindowTexts texts;
};

// Reads every text of a set_window_labels call: labels of 1 to 100 bytes, the
// dialog's sentences of 1 to 400, none with control characters, and `language`
// as a language code ("de-DE"). The error names the first key at fault.
Result<WindowLabels> read_window_labels(const shell::Args& args);

}  // namespace kova

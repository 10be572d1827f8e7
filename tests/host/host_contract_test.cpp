// The declared page-host contract (tests/vectors/host_contract.json, which the
// interface's tests read too) against the real host: the registered commands
// and their argument checks, the events they send, and the manifest's
// permission sets.
#include <gtest/gtest.h>

#include <fstream>
#include <regex>
#include <set>
#include <stdexcept>
#include <string>
#include <tuple>
#include <vector>

#include <nlohmann/json.hpp>

#include "host_fixture.h"
#include "manifest/manifest.h"

namespace kova {
namespace {

using nlohmann::json;

// The host over the in-memory shell, read against the contract.
class HostContract : public testing::Host {};

// Parsed on first use and then shared by all tests in the process. The static object lives until
// exit, so the references and pointers that the lookups below hand out stay valid. An unreadable
// or malformed file makes the parse throw, which fails the test that asked.
const json& contract() {
  static const json file = json::parse(std::ifstream(KOVA_HOST_CONTRACT_FILE));
  return file;
}

// Returns a reference into the shared contract. An unknown name throws instead of giving an empty
// result, and CommandGrantsNameDeclaredCommands relies on that to detect a grant for an undeclared
// command.
const json& declared_command(std::string_view name) {
  for (const auto& command : contract().at("commands")) {
    if (command.at("name") == name) return command;
  }
  throw std::runtime_error("undeclared command " + std::string(name));
}

// Gives null for an unknown name, unlike declared_command, so that the caller can report the
// undeclared event by name.
const json* declared_event(std::string_view name) {
  for (const auto& event : contract().at("events")) {
    if (event.at("name") == name) return &event;
  }
  return nullptr;
}

// The length counts bytes, which equals characters only for ASCII text. It is tested first, so a
// text over the limit never reaches the regular expression. A spec with neither member accepts any
// string.
bool string_fits(const std::string& text, const json& spec) {
  if (spec.contains("maxLength") && text.size() > spec.at("maxLength").get<std::size_t>()) return false;
  if (!spec.contains("pattern")) return true;
  // regex_match must cover the whole text, so a pattern is effectively anchored at both ends even
  // without ^ and $.
  return std::regex_match(text, std::regex(spec.at("pattern").get<std::string>(), std::regex::ECMAScript));
}

// Comparing as double lets signed and unsigned JSON integers take the same path. Values around the
// 32-bit limits are exact there: with a maximum of 4294967295, the probe 4294967296 is refused. A
// missing bound does not restrict.
bool integer_fits(const json& value, const json& spec) {
  const double number = value.get<double>();
  if (spec.contains("minimum") && number < spec.at("minimum").get<double>()) return false;
  return !spec.contains("maximum") || number <= spec.at("maximum").get<double>();
}

// Only strings and integers have further bounds to meet. The integer test looks at how the number
// was parsed, so 1.5 does not count, nor would 1.0.
bool type_matches(const json& value, const std::string& type, const json& spec) {
  if (type == "string") return value.is_string() && string_fits(value.get<std::string>(), spec);
  if (type == "integer") return value.is_number_integer() && integer_fits(value, spec);
  if (type == "null") return value.is_null();
  if (type == "boolean") return value.is_boolean();
  if (type == "object") return value.is_object();
  if (type == "array") return value.is_array();
  // Without this, a misspelt type in the contract would simply never match, and the probes would
  // then look like values the host must refuse.
  ADD_FAILURE() << "the contract names an unknown type: " << type;
  return false;
}

// Whether a value is of one of the declared types, within the declared bounds.
bool matches(const json& value, const json& spec) {
  // "type" may be a list or a single name: iterating over a JSON string yields the string itself
  // once, not its characters.
  for (const auto& type : spec.at("type")) {
    if (type_matches(value, type.get<std::string>(), spec)) return true;
  }
  return false;
}

// One value of every JSON type, and the integers just outside an unsigned 32-bit count.
const std::vector<json>& probe_values() {
  static const std::vector<json> values{"text", -1, 1.5, 4294967296ULL, true, nullptr, json::array(), json::object()};
  return values;
}

// Argument objects the command must refuse because of `arg`: the declared
// example without it (when it is required) and with each ill-typed value.
std::vector<json> refused_arguments(const json& command, const json& arg) {
  const std::string key = arg.at("key");
  std::vector<json> refused;
  // Leaving out an optional argument is legal, so only a required one gives a refusal case here.
  if (arg.at("required").get<bool>()) {
    json missing = command.at("example");
    missing.erase(key);
    refused.push_back(std::move(missing));
  }
  for (const auto& wrong : probe_values()) {
    // A probe that fits the declaration is a legal value, such as null for an argument declared as
    // string or null, and must not be expected to fail.
    if (matches(wrong, arg)) continue;
    // Each case starts again from the full example, so exactly one argument is wrong and the error
    // has to name that one.
    json args = command.at("example");
    args[key] = wrong;
    refused.push_back(std::move(args));
  }
  return refused;
}

// Keeps the order of the contract's "keys" array. The member must exist, since at() throws
// otherwise; expect_declared_event checks for it first.
std::vector<std::string> declared_keys(const json& spec) {
  std::vector<std::string> keys;
  for (const auto& key : spec.at("keys")) keys.push_back(key.at("key"));
  return keys;
}

// A payload of the declared type; for an object, exactly the declared keys, each of its declared type.
void expect_declared_value(const json& spec, const json& value, const std::string& label) {
  EXPECT_TRUE(matches(value, spec)) << label << " " << value;
  if (!spec.contains("keys")) return;
  for (const auto& declared_key : spec.at("keys")) {
    const std::string key = declared_key.at("key");
    // contains() goes first because at() throws on a missing key, which would end the test instead
    // of recording a failure.
    EXPECT_TRUE(value.contains(key) && matches(value.at(key), declared_key)) << label << " " << key;
  }
  // The loop has shown that each declared key is present, so equal counts mean there is no extra
  // key.
  EXPECT_EQ(value.size(), spec.at("keys").size()) << label << " " << value;
}

// An event the host sent: declared, with the declared payload, object keys in the declared order.
void expect_declared_event(const std::string& event, const std::string& payload) {
  const json* declared = declared_event(event);
  // A failed ASSERT leaves only this helper. The calling test goes on with its next event.
  ASSERT_NE(declared, nullptr) << "undeclared event " << event;
  const json& spec = declared->at("payload");
  expect_declared_value(spec, json::parse(payload), event);
  if (!spec.contains("keys")) return;
  // Plain json sorts object keys, which would hide the order the host sent. The payload is
  // therefore parsed a second time into a type that keeps it.
  const auto in_order = nlohmann::ordered_json::parse(payload);
  std::vector<std::string> keys;
  for (const auto& [key, item] : in_order.items()) keys.push_back(key);
  EXPECT_EQ(keys, declared_keys(spec)) << event;
}

TEST_F(HostContract, RegisteredCommandsAreTheDeclaredOnesAndAnswerTheirDeclaredResults) {
  std::set<std::string> registered;
  for (const auto& [name, command] : commands_) registered.insert(name);
  std::set<std::string> declared;
  for (const auto& command : contract().at("commands")) {
    const std::string name = command.at("name");
    declared.insert(name);
    // A declared command that is not registered cannot be called; the comparison of the two sets
    // at the end reports it.
    if (!registered.contains(name)) continue;
    json without_optional = command.at("example");
    for (const auto& arg : command.at("args")) {
      if (!arg.at("required").get<bool>()) without_optional.erase(arg.at("key").get<std::string>());
    }
    // Each command runs twice, with all its arguments and with only the required ones, so an
    // optional argument that the host in fact demands shows up here.
    for (const json& args : {command.at("example"), without_optional}) {
      auto result = call(name, args);
      ASSERT_TRUE(result.ok()) << name << " " << args << ": " << result.error();
      // The declared result is wrapped as a small spec holding only a type, so matches() checks
      // the type and no bounds.
      EXPECT_TRUE(matches(*result, {{"type", command.at("result")}})) << name << " answered " << *result;
    }
  }
  // Comparing whole sets catches both a registered command nobody declared and a declared one
  // nobody registered.
  EXPECT_EQ(registered, declared);
}

TEST_F(HostContract, EveryDeclaredArgumentIsCheckedByNameBeforeTheCommandRuns) {
  for (const auto& command : contract().at("commands")) {
    const std::string name = command.at("name");
    for (const auto& arg : command.at("args")) {
      // The error must contain the key in backquotes, which keeps a key from being found by chance
      // inside another word.
      const std::string named = "`" + arg.at("key").get<std::string>() + "`";
      for (const auto& args : refused_arguments(command, arg)) {
        auto result = call(name, args);
        // Must stop the test, because the lines below read the error, which an accepted call does
        // not have.
        ASSERT_FALSE(result.ok()) << name << " accepted " << args;
        EXPECT_NE(result.error().find(named), std::string::npos) << result.error();
        EXPECT_NE(result.error().find(name), std::string::npos) << result.error();
      }
    }
  }
  // Each call above was refused, so any trace in the shell would mean that a command acted before
  // its arguments were checked.
  EXPECT_TRUE(shell_.events.empty());  // nothing ran
  EXPECT_TRUE(shell_.notifications.empty());
  EXPECT_EQ(shell_.window_labels(), std::vector<std::string>{kMainWindow});  // no overlay, no pop-out
  EXPECT_FALSE(std::filesystem::exists(session_path()));
}

TEST_F(HostContract, EventsCarryTheDeclaredPayloads) {
  const json toast = declared_command("show_themed_toast").at("example");
  json without_avatar = toast;
  // The contract's example has an avatar; dropping it gives the second toast, whose event is
  // looked at separately below.
  without_avatar.erase("senderAvatar");
  ASSERT_TRUE(call("show_themed_toast", toast).ok());
  ASSERT_TRUE(call("show_themed_toast", without_avatar).ok());
  ASSERT_TRUE(call("open_chat", declared_command("open_chat").at("example")).ok());
  // closing the main window where nothing shows a way back (no tray, no window manager)
  shell_.tray_host = false;
  shell_.window_manager = false;
  // The notice goes out only when the main page listens for it; with no listener the window would
  // hide at once and send nothing.
  shell_.subscribe(kMainWindow, kWayBackNoticeEvent);
  ASSERT_TRUE(call("minimize_to_tray").ok());

  std::set<std::string> sent;
  for (const auto& [event, payload] : shell_.events) {
    sent.insert(event);
    expect_declared_event(event, payload);
  }
  // An exact set: a missing event fails as well as an unexpected one.
  EXPECT_EQ(sent, (std::set<std::string>{"deep-link", "new-toast", kWayBackNoticeEvent}));
  // the toast's values travel unchanged under the event's own spelling
  const auto first = json::parse(shell_.events.at(0).second);
  EXPECT_EQ(first.at("sender_name"), toast.at("senderName"));
  EXPECT_EQ(first.at("sender_avatar"), toast.at("senderAvatar"));
  EXPECT_EQ(first.at("chat_id"), toast.at("chatId"));
  // The second event belongs to the toast sent without an avatar. The key is still there, with
  // null as its value.
  EXPECT_EQ(json::parse(shell_.events.at(1).second).at("sender_avatar"), nullptr);

  // the interface's tests feed these examples to its pages
  for (const auto& event : contract().at("events")) {
    // Checks the contract against itself. Key order is left out, as the contract was parsed into
    // sorted objects.
    expect_declared_value(event.at("payload"), event.at("example"), event.at("name").get<std::string>() + " example");
  }
}

TEST_F(HostContract, OpenChatAcceptsExactlyTheDeclaredApplicationPaths) {
  // Taken by position, so the path has to remain the first argument declared for open_chat.
  const json& rule = declared_command("open_chat").at("args").at(0);
  const std::pair<std::string, bool> paths[] = {
      {"/g/night-owls/chat/12", true},
      {"/profile#42", true},
      {"/play#orbix-7", true},
      {"/u/na%C3%AFve", true},
      {"/a-b_c.d~e/", true},
      {"/", true},
      {"/" + std::string(511, 'a'), true},  // 512 characters in all
      {"/" + std::string(512, 'a'), false},
      {"", false},
      {"hot", false},
      {"//evil.example/x", false},
      {"/a/../b", false},
      {"/..", false},
      {"/a b", false},
      {"/a\nb", false},
      {std::string("/a\0b", 4), false},
      {"/a\x7f", false},
      {"/a?b=1", false},
      {"/a\\b", false},
      {"/a%2", false},
      {"/a%zz", false},
      {"/a#1#2", false},
      {"/caf\xc3\xa9", false},
      {"kova://app/hot", false},
  };
  // Each path goes to the declared pattern and to the host, so neither can change alone unnoticed.
  // The case with a null byte is built with its length of 4, as it would otherwise end after "/a".
  for (const auto& [path, expected] : paths) {
    // Printing the path as JSON escapes line breaks and null bytes, which keeps the failure
    // message readable.
    EXPECT_EQ(matches(path, rule), expected) << "declared rule: " << json(path);
    auto result = call("open_chat", {{"path", path}});
    EXPECT_EQ(result.ok(), expected) << "host: " << json(path);
    // A host that wrongly accepted the path has no error to read; the line above has already
    // recorded that failure.
    if (!expected && !result.ok()) {
      EXPECT_NE(result.error().find("`path`"), std::string::npos) << result.error();
    }
  }
}

// The declared pattern cannot say "at most 2^63 - 1"; the host also refuses the larger 19-digit ids.
TEST_F(HostContract, OpenChatWindowAcceptsExactlyTheDeclaredChatIds) {
  const json& rule = declared_command("open_chat_window").at("args").at(0);
  // The pattern and the host get separate expectations because they differ for some ids. Both take
  // 9223372036854775807; 9223372036854775808 also has 19 digits, so the pattern takes it but the
  // host does not. 18446744073709551616 has 20 digits and fails both.
  struct Case {
    std::string id;
    bool declared;
    bool host;
  };
  const Case cases[] = {
      {"1", true, true},
      {"1234567890123456789", true, true},
      {"9223372036854775807", true, true},
      {"9223372036854775808", true, false},
      {"9999999999999999999", true, false},
      {"18446744073709551616", false, false},
      {"", false, false},
      {"0", false, false},
      {"007", false, false},
      {"abc", false, false},
      {"12a", false, false},
      {"-5", false, false},
      {"+5", false, false},
      {" 5", false, false},
      {"5 ", false, false},
      {"1.0", false, false},
      {"1e3", false, false},
      {"5/../../x", false, false},
      {"\xd9\xa1", false, false},  // an Arabic-Indic one
  };
  for (const auto& [id, declared, host] : cases) {
    EXPECT_EQ(matches(id, rule), declared) << "declared rule: " << json(id);
    auto result = call("open_chat_window", {{"chatId", id}});
    EXPECT_EQ(result.ok(), host) << "host: " << json(id);
    if (!result.ok()) {
      EXPECT_NE(result.error().find("`chatId`"), std::string::npos) << result.error();
    }
  }
}

TEST_F(HostContract, PermissionSetsAreTheManifests) {
  // Collected into sets per label, so the order in which the contract lists permissions does not
  // matter.
  PermissionGrants declared;
  for (const auto& [label, granted] : contract().at("permissions").items()) {
    for (const auto& permission : granted) declared[label].insert(permission.get<std::string>());
  }
  EXPECT_EQ(permission_grants(), declared);
  const auto& permissions = product_manifest().permissions;
  for (const auto& [label, granted] : declared) {
    // a label ending in "*" stands for the windows whose labels begin with the rest
    const std::string window = label.ends_with('*') ? label.substr(0, label.size() - 1) + "1234567890123456789" : label;
    // For a label such as "chat-*" the window asked about is "chat-1234567890123456789", so the
    // prefix rule itself is exercised.
    for (const auto& permission : granted) {
      EXPECT_TRUE(permissions.allows(window, permission)) << window << " " << permission;
      // The same permission is asked for a window with no grants, which would expose a rule that
      // lets everyone through.
      EXPECT_FALSE(permissions.allows("another-window", permission)) << permission;
    }
  }
}

// Every grant names something that exists: a declared command, or a plug-in of the program.
TEST_F(HostContract, CommandGrantsNameDeclaredCommands) {
  for (const auto& [label, granted] : permission_grants()) {
    for (const auto& permission : granted) {
      // Permissions of other kinds, which have no command behind them, are passed over.
      if (!permission.starts_with("command:")) continue;
      // Cuts the prefix, so "command:open_chat" is looked up as "open_chat"; the lookup throws
      // when the contract lacks it.
      EXPECT_NO_THROW(declared_command(permission.substr(std::string_view("command:").size()))) << label;
    }
  }
}

// The windows' reach over the host commands, through the program's own permission sets.
TEST(HostCommandPermissions, EachWindowReachesOnlyItsCommands) {
  const auto& permissions = product_manifest().permissions;
  // Written out by hand instead of read from the contract, so a grant added to both the contract
  // and the manifest by mistake still fails here. The label "chat-" with nothing after the dash
  // gets no access, unlike "chat-42".
  const std::tuple<const char*, const char*, bool> cases[] = {
      {"main", "get_session", true},
      {"main", "quit_app", true},
      {"main", "open_chat", true},
      {"toast-overlay", "hide_toast_overlay", true},
      {"toast-overlay", "open_chat", true},
      {"toast-overlay", "get_session", false},  // the overlay never sees the session
      {"toast-overlay", "set_session", false},
      {"toast-overlay", "clear_session", false},
      {"toast-overlay", "quit_app", false},
      {"toast-overlay", "show_themed_toast", false},
      {"chat-42", "get_session", true},
      {"chat-42", "set_session", true},
      {"chat-42", "clear_session", true},
      {"chat-42", "open_chat_window", true},
      {"chat-42", "quit_app", false},
      {"chat-42", "minimize_to_tray", false},
      {"chat-", "get_session", false},
      {"another-window", "get_session", false},
  };
  for (const auto& [label, command, allowed] : cases) {
    // Host commands are granted under their name with "command:" in front, so the table's bare
    // names need the prefix.
    EXPECT_EQ(permissions.allows(label, std::string("command:") + command), allowed) << label << " " << command;
  }
}

}  // namespace
}  // namespace kova

// The running call of a chat or a group: one at a time. Starting a call while one runs joins it;
// the call ends when its starter ends it or when its last participant leaves.
#include "codec/value.h"
#include "routes/calls.h"
#include "routes/calls_access.h"
#include "routes/route_error.h"

namespace kova::routes {
namespace {

codec::Value call_record(const store::CallRow& c) {
  codec::Record r;
  r.add("id", codec::Value::id(c.id));
  r.add("roomName", c.room_name);
  r.add("callType", c.call_type);
  r.add("referenceId", codec::Value::id(c.reference_id));
  r.add("startedAt", codec::Date{c.started_at});
  if (c.ended_at) r.add("endedAt", codec::Date{*c.ended_at});
  r.add("maxParticipants", codec::Value::number(static_cast<double>(c.max_participants)));
  r.add("createdBy", codec::Value::id(c.created_by));
  return r;
}

// "started", "ended", "participant_joined" or "participant_left", to everyone who may join the call.
void publish_call_event(Context& ctx, const store::CallRow& call, const char* type, int64_t user) {
  codec::Record event;
  event.add("type", type);
  event.add("callId", codec::Value::id(call.id));
  event.add("referenceId", codec::Value::id(call.reference_id));
  event.add("callType", call.call_type);
  event.add("userId", codec::Value::id(user));
  event.add("roomName", call.room_name);
  ctx.hub.publish(streams::Stream::call_events, call_audience(ctx, call), event);
}

store::CallRow stored_call(Context& ctx, int64_t id) {
  auto call = store::find_call(ctx.db, id);
  if (!call) fail(404);
  return *call;
}

RouteReply start_call(Context& ctx, const RouteCall& call) {
  const Fields fields(call.request);
  const auto type = read_call_type(fields);
  const auto reference = fields.id("referenceId");
  const auto room = call_room(ctx, type, reference, call.user());
  store::Transaction tx(ctx.db);
  if (const auto running = store::running_call(ctx.db, type, reference)) {
    const bool joined = store::add_call_participant(ctx.db, running->id, call.user(), ctx.now());
    tx.commit();
    const auto now_running = stored_call(ctx, running->id);
    if (joined) publish_call_event(ctx, now_running, "participant_joined", call.user());
    return {call_record(now_running), {}};
  }
  store::CallRow started;
  started.id = ctx.new_id();
  started.room_name = room.name;
  started.call_type = type;
  started.reference_id = reference;
  started.started_at = ctx.now();
  started.created_by = call.user();
  store::insert_call(ctx.db, started);
  store::add_call_participant(ctx.db, started.id, call.user(), ctx.now());
  tx.commit();
  started = stored_call(ctx, started.id);
  publish_call_event(ctx, started, "started", call.user());
  return {call_record(started), {}};
}

// Leaving a call: the starter's leaving ends it for everyone, as does the last participant's.
// Leaving a call that has ended already answers it as it is.
RouteReply end_call(Context& ctx, const RouteCall& call) {
  auto ended = stored_call(ctx, Fields(call.request).id("callId"));
  call_room(ctx, ended.call_type, ended.reference_id, call.user());
  if (ended.ended_at) return {call_record(ended), {}};
  store::Transaction tx(ctx.db);
  const bool was_in = store::remove_call_participant(ctx.db, ended.id, call.user());
  const bool starter = ended.created_by == call.user();
  if (!was_in && !starter) fail(403, "Not in this call");
  const bool last = store::call_participant_count(ctx.db, ended.id) == 0;
  if (starter || last) store::end_call(ctx.db, ended.id, ctx.now());
  tx.commit();
  ended = stored_call(ctx, ended.id);
  publish_call_event(ctx, ended, ended.ended_at ? "ended" : "participant_left", call.user());
  return {call_record(ended), {}};
}

// Every running call the caller may join, or the running call of one chat or group (an empty list
// when none runs there).
RouteReply list_active_calls(Context& ctx, const RouteCall& call) {
  const Fields fields(call.request);
  codec::List calls;
  if (!is_given(fields.find("callType"))) {
    for (const auto& running : store::running_calls_for(ctx.db, call.user())) calls.push_back(call_record(running));
    return {codec::Value(std::move(calls)), {}};
  }
  const auto type = read_call_type(fields);
  const auto reference = fields.id("referenceId");
  call_room(ctx, type, reference, call.user());
  if (const auto running = store::running_call(ctx.db, type, reference)) calls.push_back(call_record(*running));
  return {codec::Value(std::move(calls)), {}};
}

// The stream asks for nothing: its listener hears the calls of every chat and group they are in.
std::variant<int64_t, std::string> open_call_stream(Context&, const codec::Value&, int64_t) { return int64_t{0}; }

}  // namespace

void add_running_call_routes(RouteTable& table) {
  table.add("startCall", start_call);
  table.add("endCall", end_call);
  table.add("listActiveCalls", list_active_calls);
}

void add_call_streams(streams::StreamGate& gate) {
  gate.add_topic_route("listenForCallEvents", {streams::Stream::call_events, open_call_stream, nullptr});
}

}  // namespace kova::routes

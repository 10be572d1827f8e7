-- The directory's route: listGroups with an empty request (the first 100 groups, most members
-- first) as the user whose session is in KOVA_SESSION.
wrk.method = "POST"
wrk.body = "\128"
wrk.headers["Content-Type"] = "application/x-msgpack"
wrk.headers["Authorization"] = "Bearer " .. os.getenv("KOVA_SESSION")

done = function(summary, latency, requests)
  io.write(string.format("requests/s: %.0f\n", summary.requests / (summary.duration / 1e6)))
  io.write(string.format("errors: %d\n", summary.errors.status + summary.errors.connect + summary.errors.read +
    summary.errors.write + summary.errors.timeout))
  io.write(string.format("p99 latency: %.2f ms\n", latency:percentile(99) / 1000))
end

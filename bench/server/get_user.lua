-- One small route: getUser with the slug "nova" (the MessagePack text a4 6e 6f 76 61).
wrk.method = "POST"
wrk.body = "\164nova"
wrk.headers["Content-Type"] = "application/x-msgpack"

done = function(summary, latency, requests)
  io.write(string.format("requests/s: %.0f\n", summary.requests / (summary.duration / 1e6)))
  io.write(string.format("errors: %d\n", summary.errors.status + summary.errors.connect + summary.errors.read +
    summary.errors.write + summary.errors.timeout))
  io.write(string.format("p99 latency: %.2f ms\n", latency:percentile(99) / 1000))
end

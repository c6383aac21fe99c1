-- Shared by the wrk scripts of run.sh: prints one machine-readable line at the end of a run.
-- Requests that got an HTTP error or no answer count as errors, not as throughput.
-- BENCH_PACE_MS makes each connection wait that long before its next request, as players
-- do between calls, so that latency is measured below saturation.
local pace = tonumber(os.getenv("BENCH_PACE_MS") or "0")
if pace > 0 then
    function delay()
        return pace
    end
end

function done(summary, latency, requests)
    local errors = summary.errors.connect + summary.errors.read + summary.errors.write +
                   summary.errors.timeout + summary.errors.status
    local seconds = summary.duration / 1e6
    local extra = ""
    if report_extra then
        extra = report_extra()
    end
    io.write(string.format("RESULT rps=%.1f p50=%.2f p99=%.2f errors=%d%s\n",
        (summary.requests - errors) / seconds, latency:percentile(50) / 1000,
        latency:percentile(99) / 1000, errors, extra))
end

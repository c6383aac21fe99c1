-- Registers the accounts bench1..benchN (BENCH_ACCOUNTS), split between the BENCH_THREADS
-- wrk threads. Each thread goes over its share twice (the second time the server answers
-- "taken" at once), so that a request wrk dropped while connecting is made up for, and then
-- stops.
local count = tonumber(os.getenv("BENCH_ACCOUNTS"))
local threadCount = tonumber(os.getenv("BENCH_THREADS"))
local password = os.getenv("BENCH_PASSWORD")
local started = 0

function setup(thread)
    local share = math.ceil(count / threadCount)
    thread:set("first", started * share + 1)
    thread:set("last", math.min(count, (started + 1) * share))
    started = started + 1
end

function init(args)
    nextAccount = first
    round = 1
end

function request()
    if nextAccount > last then
        nextAccount = first
        round = round + 1
    end
    if round > 2 then
        wrk.thread:stop()
        return wrk.format("GET", "/healthz")
    end
    local login = "bench" .. nextAccount
    nextAccount = nextAccount + 1
    return wrk.format("POST", "/api/zarvocar/register", {["Content-Type"] = "application/json"},
        string.format('{"email":"%s@bench.test","login":"%s","password":"%s"}', login, login,
            password))
end

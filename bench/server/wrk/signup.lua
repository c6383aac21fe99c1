-- New accounts, one after the other on every connection: each request registers a login no
-- run has used (the run's start time, the wrk thread, a counter). Prints how many were
-- answered "Account created", for the durability check.
dofile(os.getenv("BENCH_WRK") .. "/report.lua")

local password = os.getenv("BENCH_PASSWORD")
local threads = {}
local run = os.time()

function setup(thread)
    thread:set("index", #threads + 1)
    table.insert(threads, thread)
end

function init(args)
    counter = 0
    created = 0
    refused = 0
    headers = {["Content-Type"] = "application/json"}
end

function request()
    counter = counter + 1
    -- Digits after one letter: no two of these logins look alike.
    local login = string.format("q%dx%dx%d", run, index, counter)
    return wrk.format("POST", "/api/zarvocar/register", headers,
        string.format('{"email":"%s@bench.test","login":"%s","password":"%s"}', login, login,
            password))
end

function response(status, headers, answer)
    if status == 200 and answer:find('"Account created"', 1, true) then
        created = created + 1
    elseif status == 200 then
        refused = refused + 1
    end
end

function report_extra()
    local total, other = 0, 0
    for _, thread in ipairs(threads) do
        total = total + thread:get("created")
        other = other + thread:get("refused")
    end
    return string.format(" created=%d refused=%d", total, other)
end

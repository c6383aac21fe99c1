-- Game starts and their reports on many accounts (bench1..benchN). Each wrk thread owns a
-- share of the accounts; an account is started, then reported once its start was answered,
-- then free again. Prints how many reports were answered "ok", for the durability check.
dofile(os.getenv("BENCH_WRK") .. "/report.lua")

local count = tonumber(os.getenv("BENCH_ACCOUNTS"))
local threadCount = tonumber(os.getenv("BENCH_THREADS"))
local password = os.getenv("BENCH_PASSWORD")
local key = os.getenv("BENCH_KEY")
local threads = {}

function setup(thread)
    local share = math.floor(count / threadCount)
    local index = #threads
    thread:set("first", index * share + 1)
    thread:set("last", (index + 1) * share)
    table.insert(threads, thread)
end

function init(args)
    free = {}
    for account = first, last do
        table.insert(free, "bench" .. account)
    end
    started = {}
    reported = 0
    refused = 0
    headers = {["Content-Type"] = "application/json"}
end

local function body(login, extra)
    return string.format('{"login":"%s","password":"%s","key":"%s"%s}', login, password, key,
        extra)
end

function request()
    local login = table.remove(started)
    if login then
        return wrk.format("POST", "/api/zarvocar/endGame", headers,
            body(login, ',"platform":"web","points":' .. math.random(1, 4000)))
    end
    login = table.remove(free, 1)
    if not login then
        error("more connections than accounts: raise BENCH_ACCOUNTS")
    end
    return wrk.format("POST", "/api/zarvocar/startGame", headers, body(login, ',"referralCode":""'))
end

function response(status, headers, answer)
    local login = answer:match('"login":"(bench%d+)"')
    if answer:find('"message":"Game started"', 1, true) then
        table.insert(started, login)
    elseif answer:find('"message":"Result saved"', 1, true) then
        reported = reported + 1
        table.insert(free, login)
    else
        refused = refused + 1
        if login then
            table.insert(free, login)
        end
    end
end

function report_extra()
    local total, refusals = 0, 0
    for _, thread in ipairs(threads) do
        total = total + thread:get("reported")
        refusals = refusals + thread:get("refused")
    end
    return string.format(" reported=%d refused=%d", total, refusals)
end

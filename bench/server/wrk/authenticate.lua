-- "authenticate" with the same credentials again and again: after the first call the server
-- answers from its credential cache.
dofile(os.getenv("BENCH_WRK") .. "/report.lua")

wrk.method = "POST"
wrk.path = "/api/zarvocar/authenticate"
wrk.headers["Content-Type"] = "application/json"
wrk.body = string.format('{"login":"%s","password":"%s","key":"","referralCode":""}',
    os.getenv("BENCH_LOGIN"), os.getenv("BENCH_PASSWORD"))

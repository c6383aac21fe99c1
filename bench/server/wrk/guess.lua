-- "authenticate" with a wrong password, again and again, from an address that has used up
-- its wrong guesses: every call is refused with "Too many attempts" (guessing.sh).
dofile(os.getenv("BENCH_WRK") .. "/report.lua")

wrk.method = "POST"
wrk.path = "/api/zarvocar/authenticate"
wrk.headers["Content-Type"] = "application/json"
wrk.body = '{"login":"victim","password":"wrong-guess","key":"","referralCode":""}'

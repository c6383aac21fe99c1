-- A plain GET of the URL given to wrk (the leaderboard, or the static file of its size).
dofile(os.getenv("BENCH_WRK") .. "/report.lua")

-- Shared by the web API load scripts: wrk ... -s SCRIPT -- KEY COOKIE_FILE
-- Each thread walks the session cookies round robin and counts replies that are not what
-- the script expects, so a fast wrong answer cannot pass for speed.
-- BENCH_NODES ("HOST:PORT ..."): several web API nodes, taken by the threads in turn.
local threads = {}
local nodes = {}
for hp in (os.getenv("BENCH_NODES") or ""):gmatch("%S+") do
  local host, port = hp:match("^(.+):(%d+)$")
  table.insert(nodes, wrk.lookup(host, port)[1])
end

function setup(thread)
  table.insert(threads, thread)
  if #nodes > 0 then thread.addr = nodes[(#threads - 1) % #nodes + 1] end
end

function load_args(args)
  key = args[1]
  cookies = {}
  ids = {}
  if args[2] then
    for line in io.lines(args[2]) do
      local id, cookie = line:match("^(%S+) (.+)$")
      table.insert(ids, id)
      table.insert(cookies, cookie)
    end
  end
  n = math.random(1, 1000)
  bad = 0
  sample = ""
end

function count(ok, body)
  if not ok then
    bad = bad + 1
    if sample == "" then sample = body:sub(1, 60) end
  end
end

function done(summary, latency, requests)
  local total_bad, first = 0, ""
  for _, t in ipairs(threads) do
    total_bad = total_bad + t:get("bad")
    if first == "" then first = t:get("sample") end
  end
  io.write(string.format("RESULT requests=%d seconds=%.2f rps=%.0f p50_ms=%.2f p99_ms=%.2f max_ms=%.2f unexpected=%d errors=%d %s\n",
    summary.requests, summary.duration / 1e6, summary.requests / (summary.duration / 1e6),
    latency:percentile(50) / 1000, latency:percentile(99) / 1000, latency.max / 1000,
    total_bad, summary.errors.connect + summary.errors.read + summary.errors.write + summary.errors.status + summary.errors.timeout,
    first ~= "" and ("first_unexpected=" .. first) or ""))
end

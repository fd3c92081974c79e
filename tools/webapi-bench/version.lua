-- The floor: a plain download of currentVersion.txt (no form, no session, no store).
package.path = package.path .. ";" .. (os.getenv("BENCH_DIR") or ".") .. "/?.lua"
require("common")

function init(args) load_args(args) end

function request() return wrk.format("GET", "/Pomtaro/currentVersion.txt") end

function response(status, headers, body) count(status == 200 and body:match("^%d[%d.]*$") ~= nil, body) end

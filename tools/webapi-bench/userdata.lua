-- userData.php with a session cookie: the account's record as JSON.
package.path = package.path .. ";" .. (os.getenv("BENCH_DIR") or ".") .. "/?.lua"
require("common")

function init(args) load_args(args) end

function request()
  n = n + 1
  return wrk.format("POST", "/Pomtaro/userData.php",
    {["Content-Type"] = "application/x-www-form-urlencoded", ["Cookie"] = cookies[n % #cookies + 1]},
    "the_key=" .. key)
end

function response(status, headers, body) count(status == 200 and body:sub(1, 13) == '{"unique_id":', body) end

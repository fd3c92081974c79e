-- updateAfterTheBattle.php with a session cookie: a win or a loss with a new rate and points.
package.path = package.path .. ";" .. (os.getenv("BENCH_DIR") or ".") .. "/?.lua"
require("common")

function init(args) load_args(args) end

function request()
  n = n + 1
  local body = "the_key=" .. key .. "&iswin=" .. (n % 2) .. "&set_rate=" .. (1400 + n % 200) .. "&set_playerPoint=" .. n
  return wrk.format("POST", "/Pomtaro/updateAfterTheBattle.php",
    {["Content-Type"] = "application/x-www-form-urlencoded", ["Cookie"] = cookies[n % #cookies + 1]}, body)
end

function response(status, headers, body) count(status == 200 and body == "ok", body) end

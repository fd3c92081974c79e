-- login.php with the right password of accounts that are already logged in: every request
-- pays the full Argon2id check, then answers error_loginTime.
package.path = package.path .. ";" .. (os.getenv("BENCH_DIR") or ".") .. "/?.lua"
require("common")

function init(args) load_args(args) end

function request()
  n = n + 1
  local id = ids[n % #ids + 1]
  return wrk.format("POST", "/Pomtaro/login.php", {["Content-Type"] = "application/x-www-form-urlencoded"},
    "userid=" .. id .. "&password=pw-" .. id .. "&the_key=" .. key)
end

function response(status, headers, body) count(status == 200 and body == "error_loginTime", body) end

// hvctl update and weather against a real web server on loopback: Python's http.server
// hosting the update set that hvdata wrote at build time.

#include "platform/Registry.h"

#include "lib/OpenMeteoAnswers.h"
#include "support/TempFolder.h"
#include "tools/RunHvctl.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>

// Passed to posix_spawnp so the server process inherits this test's environment.
extern char** environ;

namespace {

namespace fs = std::filesystem;

// Binds a loopback TCP socket to port 0, which makes the system assign an unused port, reads the
// assigned number back with getsockname, and closes the socket so the caller can bind that port
// itself.
int FreePort()
{
    const int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address {};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof address;
    bind(fd, reinterpret_cast<sockaddr*>(&address), size);
    getsockname(fd, reinterpret_cast<sockaddr*>(&address), &size);
    close(fd);
    return ntohs(address.sin_port);
}

bool Accepts(int port)
{
    const int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address {};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(std::uint16_t(port));
    const bool ok = connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    close(fd);
    return ok;
}

// `python3 -m http.server` serving `root` on 127.0.0.1; stopped (by its pid) at the end.
class WebServer {
public:
    // Spawns python3 from PATH and then polls the port every 50 ms, at most 200 times (about 10
    // s), until it accepts connections. If the spawn fails, m_pid stays -1, the polling is skipped
    // and Running() reports false.
    explicit WebServer(const std::string& root)
    {
        m_port = FreePort();
        // Kept as a named string because argv holds its c_str(), which must stay valid until
        // posix_spawnp has run.
        const std::string port = std::to_string(m_port);
        const char* argv[] = { "python3", "-m", "http.server", port.c_str(), "--bind", "127.0.0.1",
                               "--directory", root.c_str(), nullptr };
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        // The child's descriptors 1 and 2 are reopened on /dev/null, which keeps the server's
        // request log out of the test output.
        posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
        if (posix_spawnp(&m_pid, "python3", &actions, nullptr, const_cast<char**>(argv), environ) != 0)
            m_pid = -1;
        posix_spawn_file_actions_destroy(&actions);
        for (int i = 0; i < 200 && m_pid > 0 && !Accepts(m_port); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    // SIGTERM, then waitpid, so the server has exited before the next WebServer or test starts. A
    // server that never started is left alone.
    ~WebServer()
    {
        if (m_pid > 0) {
            kill(m_pid, SIGTERM);
            waitpid(m_pid, nullptr, 0);
        }
    }
    // Each test checks this right after construction. It is false if the spawn failed or if the
    // server did not accept within the polling window.
    bool Running() const { return m_pid > 0 && Accepts(m_port); }
    std::string Base() const { return "http://127.0.0.1:" + std::to_string(m_port); }

private:
    // -1 means there is no child process; the destructor and Running() both test m_pid > 0.
    pid_t m_pid { -1 };
    int m_port { 0 };
};

// Returns the whole file as a binary string. A missing file gives an empty string, because the
// stream fails and the iterator range is empty.
std::string Bytes(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// hvctl runs with the test's device folder: its network is forced up so the run does not
// depend on the host's routes.
void ForceOnline()
{
    // Opens or creates System\State\Connectivity under HKEY_LOCAL_MACHINE and stores Force = 1 as
    // a REG_DWORD. Every test here calls it before running hvctl.
    HKEY key = nullptr;
    RegCreateKeyExW(HKEY_LOCAL_MACHINE, L"System\\State\\Connectivity", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key,
                    nullptr);
    const DWORD on = 1;
    RegSetValueExW(key, L"Force", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&on), sizeof on);
    RegCloseKey(key);
}

// A first update into an empty program folder must install every data file byte for byte equal to
// hvdata's build output. A second update must then find nothing to fetch.
TEST(Online, UpdateInstallsTheRealUpdateSet)
{
    TempFolder folder;
    ForceOnline();
    WebServer server(HV_UPDATE_ROOT);
    ASSERT_TRUE(server.Running());

    // --program-dir points into the temporary folder, so the installed files land under
    // folder.Path() + "data/".
    const HvctlResult first = Hvctl("update --mode all --server " + server.Base() + " --program-dir " + folder.Path());
    EXPECT_EQ(first.status, 0) << first.output;
    // No version file yet: both sets are due and the server's label is newer than none.
    EXPECT_NE(first.output.find("name: TimezoneDB50_C.zip\n"), std::string::npos) << first.output;
    EXPECT_NE(first.output.find("\ncomplete\n"), std::string::npos) << first.output;
    // An exact count: any change in how many files a fresh install fetches fails this line.
    EXPECT_NE(first.output.find("\ndownloaded: 7\n"), std::string::npos) << first.output;
    for (const char* name : { "TimezoneDB50_C.dat", "TimezoneDB50_Z.dat", "daylightRules50.dat", "currency.dat",
                              "version50.dat" }) {
        const std::string installed = folder.ReadFile(std::string("data/") + name);
        EXPECT_FALSE(installed.empty()) << name;
        // Equality with the copy in HV_DATA_DIR shows each file was installed unchanged, not just
        // written.
        EXPECT_TRUE(installed == Bytes(fs::path(HV_DATA_DIR) / name)) << name;
    }
    // Every entry left in data/ must end in .dat, so no downloaded .zip or other leftover may
    // remain after installing.
    for (const auto& entry : fs::directory_iterator(folder.Path() + "data"))
        EXPECT_EQ(entry.path().extension(), ".dat") << entry.path();

    // Up to date now: only the version file is fetched.
    const HvctlResult second = Hvctl("update --mode data --server " + server.Base());
    EXPECT_EQ(second.status, 0) << second.output;
    EXPECT_NE(second.output.find("\ncomplete\n"), std::string::npos) << second.output;
    EXPECT_NE(second.output.find("\ndownloaded: 0\n"), std::string::npos) << second.output;
    // The output may not mention "zip" at all, so no archive was listed as fetched.
    EXPECT_EQ(second.output.find("zip"), std::string::npos) << second.output;
}

// Serves a copy of the real update set with both database zips replaced. The update must fail
// without installing the database pair or the version file. The real set is then served, and
// everything must install.
TEST(Online, ADamagedDatabaseIsRefusedAndTheNextUpdateRepairsIt)
{
    TempFolder folder;
    ForceOnline();
    // The real update set, but its database pair unpacks to nothing and to garbage.
    const std::string site = folder.Path() + "site/horavista/";
    fs::create_directories(site);
    // Copies every file of the real horavista set, so only the two zips written next differ from
    // it.
    for (const auto& entry : fs::directory_iterator(HV_UPDATE_ROOT "/horavista"))
        fs::copy_file(entry.path(), site + entry.path().filename().string());
    // Turns a string of hex digit pairs into raw bytes; a trailing odd digit is ignored.
    const auto hex = [](const std::string& text) {
        std::string bytes;
        for (std::size_t i = 0; i + 1 < text.size(); i += 2)
            bytes += char(std::stoi(text.substr(i, 2), nullptr, 16));
        return bytes;
    };
    folder.WriteFile("site/horavista/TimezoneDB50_Z.zip", hex("1f8b08000000000002ff03000000000000000000"));
    folder.WriteFile("site/horavista/TimezoneDB50_C.zip", hex("1f8b08000000000002ff4b4f2c4a4a4c4f05006d34995c07000000"));
    {
        WebServer damaged(folder.Path() + "site");
        ASSERT_TRUE(damaged.Running());
        const HvctlResult result = Hvctl("update --mode data --server " + damaged.Base());
        // Status 1 with "failed": a database that unpacks badly must be refused, not installed.
        EXPECT_EQ(result.status, 1) << result.output;
        EXPECT_NE(result.output.find("\nfailed\n"), std::string::npos) << result.output;
        EXPECT_NE(result.output.find("\ndownloaded: 4\n"), std::string::npos) << result.output; // a newer label only
        // None of these may exist after the refusal, so neither half of the pair nor the version
        // file is written when the update fails.
        for (const char* name : { "TimezoneDB50_C.dat", "TimezoneDB50_Z.dat", "version50.dat" })
            EXPECT_FALSE(fs::exists(folder.Data(name))) << name;
    }
    // Same program folder, real update set. With no version file installed, the update is due
    // again and must put every listed file back byte for byte.
    WebServer good(HV_UPDATE_ROOT);
    ASSERT_TRUE(good.Running());
    const HvctlResult result = Hvctl("update --mode data --server " + good.Base());
    EXPECT_EQ(result.status, 0) << result.output;
    for (const char* name : { "TimezoneDB50_C.dat", "TimezoneDB50_Z.dat", "daylightRules50.dat", "version50.dat" })
        EXPECT_TRUE(folder.ReadFile(std::string("data/") + name) == Bytes(fs::path(HV_DATA_DIR) / name)) << name;
}

// FreePort gives a loopback port with nothing listening, so the connection is refused. The output
// must be exactly these three lines.
TEST(Online, UpdateWithoutAServerFails)
{
    TempFolder folder;
    ForceOnline();
    const std::string nowhere = "http://127.0.0.1:" + std::to_string(FreePort());
    const HvctlResult result = Hvctl("update --mode data --server " + nowhere);
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.output, "no connection\nfailed\ndownloaded: 0\n");
}

// Serves a fixed XML report at the path the xml provider is expected to request. The printed
// station comes from the report (-33.87 as -33.8700), not from the requested -33.8688.
TEST(Online, WeatherPrintsTheParsedReport)
{
    TempFolder folder;
    ForceOnline();
    fs::create_directories(folder.Path() + "site/auto/quillfernXML/geo/wx");
    folder.WriteFile("site/auto/quillfernXML/geo/wx/index.hml",
                     "<location><forecast><current_conditions><epoch>1765600000</epoch><lat>-33.87</lat>"
                     "<lon>151.21</lon><temperature>24</temperature><cond>sunny</cond><winds>9</winds>"
                     "<windd>SE</windd><pres>1017</pres><humid>60</humid></current_conditions>"
                     "<simpleforecast><forecastday><period>1</period><epoch>1765620000</epoch><high>27</high>"
                     "<low>19</low><icon>tstorms</icon></forecastday></simpleforecast></forecast></location>");
    WebServer server(folder.Path() + "site");
    ASSERT_TRUE(server.Running());
    const HvctlResult result
        = Hvctl("weather --lat -33.8688 --lon 151.2093 --provider xml --server " + server.Base());
    EXPECT_EQ(result.status, 0) << result.output;
    // Condition names and the wind direction print as numbers: sunny as 17, tstorms as 18, SE as
    // 6. The test pins these mappings.
    EXPECT_NE(result.output.find("complete\n"
                                 "time: 1765600000\n"
                                 "station: -33.8700 151.2100\n"
                                 "temperature: 24\n"
                                 "condition: 17\n"
                                 "wind: 9 direction 6\n"
                                 "pressure: 1017\n"
                                 "humidity: 60\n"
                                 "day 1: time 1765620000 high 27 low 19 condition 18\n"),
              std::string::npos)
        << result.output;
}

// With no --provider, hvctl must fetch /v1/forecast, which is answered here with the kClearDay
// body.
TEST(Online, WeatherFromTheOpenSourcePrintsTheMappedReport)
{
    TempFolder folder;
    ForceOnline();
    fs::create_directories(folder.Path() + "site/v1");
    folder.WriteFile("site/v1/forecast", kClearDay);
    WebServer server(folder.Path() + "site");
    ASSERT_TRUE(server.Running());
    const HvctlResult result = Hvctl("weather --lat 59.33 --lon 18.07 --server " + server.Base());
    EXPECT_EQ(result.status, 0) << result.output;
    EXPECT_NE(result.output.find("complete\n"
                                 "time: 1781262000\n"
                                 "station: 59.3400 18.0600\n"
                                 "temperature: 22\n"
                                 "condition: 5\n"
                                 "wind: 12 direction 10\n"
                                 "pressure: 1021\n"
                                 "humidity: 48\n"
                                 "day 1: time 1781258400 high 23 low 13 condition 5\n"),
              std::string::npos)
        << result.output;
    // A seventh day line must appear, so the daily list is read at least to its seventh entry.
    EXPECT_NE(result.output.find("day 7: time 1781776800 high 25 low 15 condition 18\n"), std::string::npos)
        << result.output;

    // An unknown provider name exits with status 2, the status CheckArguments uses for argument
    // errors.
    const HvctlResult wrong = Hvctl("weather --lat 59.33 --lon 18.07 --provider soap");
    EXPECT_EQ(wrong.status, 2) << wrong.output;
}

}

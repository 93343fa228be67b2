/*
 * Drives the data download job against local HTTP servers that serve a version file and
 * gzip-packed data sets. It checks which sets the job fetches and installs, the notifications it
 * sends to a recording window, and the mask it returns. The fixture installs a data folder at
 * version kLocal, forces connectivity on through the registry and maps each server path to its
 * bytes. A test edits that map, then Serve starts the server and Run or RunJob runs one job to its
 * end while pumping messages. Other tests cover corrupt or oversized downloads, stopping a job
 * from the window thread, renames watched with inotify, a read-only program folder and server
 * addresses read from the registry.
 */
#include "CDataDownload.h"
#include "CMemBuffer.h"
#include "Gzip.h"
#include "NotifyRecorder.h"
#include "Servers.h"
#include "VersionFile.h"
#include "Watchdog.h"

#include "platform/Module.h"
#include "platform/Registry.h"

#include "support/LoopbackServer.h"
#include "support/ReadOnlyInstall.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <thread>

#include <sys/inotify.h>
#include <unistd.h>

namespace {

using namespace std::chrono;

// Test-side mirror of the version file: a string, then the zone-database number and the rules
// number as floats. The job compares each field with the server's copy to decide which sets are
// due.
struct VersionFile {
    std::string text;
    float zone;
    float rule;
};

std::string VersionBytes(const VersionFile& version)
{
    CMemBuffer buffer;
    buffer.write_string(version.text.c_str());
    buffer.write_float(version.zone);
    buffer.write_float(version.rule);
    // Only the currPosition bytes written are returned, not the whole buffer.
    return std::string(reinterpret_cast<const char*>(buffer.dataPtr()), buffer.currPosition());
}

// Reads the fields in the order VersionBytes writes them, so the two round-trip one another.
VersionFile ReadVersion(const std::string& bytes)
{
    CMemBuffer buffer;
    buffer.attach(bytes.data(), static_cast<unsigned long>(bytes.size()));
    VersionFile version;
    version.text = buffer.read_string();
    version.zone = buffer.read_float();
    version.rule = buffer.read_float();
    return version;
}

// Version every fixture starts from. Tests make a set due by serving a zone above 50.1 or a rule
// above 7.0.
const VersionFile kLocal { "5.0.1", 50.1f, 7.0f };

// A rates file of `count` currencies, the first the base, as the rates reader wants it.
std::string Rates(unsigned count, unsigned base = 0)
{
    CMemBuffer buffer;
    // Header is the count, then the base index. Rates(2, 2) therefore names a base past the last
    // record, index 1.
    buffer.write_uint(count);
    buffer.write_uint(base);
    for (unsigned i = 0; i < count; ++i) {
        std::string code = "C";
        code += std::to_string(i);
        buffer.write_string(code.c_str());
        buffer.write_string("Currency");
        buffer.write_uint(0xD53E8000u);
        buffer.write_uint(0x019DB1DEu);
        // 300 + i and 1 + i make each record's last two fields differ from the others.
        buffer.write_int(int(300 + i));
        buffer.write_float(1.0f + float(i));
    }
    return std::string(reinterpret_cast<const char*>(buffer.dataPtr()), buffer.currPosition());
}

// Stands in for the time model's reader: a set whose files all start with "new" is good.
bool StubCheck(const std::wstring& cities, const std::wstring& zones, const std::wstring& rules)
{
    // Empty paths are skipped, so a call may check fewer than three files. Any file that fails to
    // load, is shorter than 3 bytes or does not begin with "new" fails the whole set.
    for (const std::wstring* path : { &cities, &zones, &rules }) {
        if (path->empty())
            continue;
        CMemBuffer buffer;
        if (!buffer.load_buffer(path->c_str()) || buffer.bufferSize() < 3
            || std::string(reinterpret_cast<const char*>(buffer.dataPtr()), 3) != "new")
            return false;
    }
    return true;
}

// Runs one job to its end with `notes` recording, against `primary` then `secondary`, and
// returns its mask. Without `withCheck` no time-zone reader is set.
int RunJob(NotifyRecorder& notes, int mode, const std::wstring& primary, const std::wstring& secondary,
           bool withCheck = true)
{
    // A fresh job per call, so no state carries over from an earlier run in the same test.
    CDataDownload job;
    if (withCheck)
        job.SetZoneDataCheck(StubCheck);
    job.SetServers(primary, secondary);
    job.SetTimeouts({ 5000, 5000 });
    // The mode arrives as an int so a caller can pass a value outside the named modes, such as 3.
    job.SetMode(CDataDownload::eMode(mode));
    EXPECT_TRUE(job.Start(notes.Window()));
    // Pumping delivers the messages the job sends to the window. Without it the job would wait on
    // its first SendMessage.
    notes.PumpWhile([&] { return job.IsRunning(); });
    // Stop after the job has ended; the mask is read only after it returns.
    job.Stop();
    return job.DataDownloaded();
}

struct DataDownloadTest : ::testing::Test {
    TempFolder folder;
    LoopbackServer server;
    NotifyRecorder recorder;
    std::map<std::string, std::string> files;
    // Stays -1 until Run stores a job's mask, so a test that never ran cannot pass for 0.
    int mask { -1 };

    void SetUp() override
    {
        // Connectivity must be forced on before any job, or jobs report NOCONNECTION without a
        // request.
        Force(1);
        folder.WriteFile("data/version50.dat", VersionBytes(kLocal));
        folder.WriteFile("data/TimezoneDB50_Z.dat", "old zones");
        folder.WriteFile("data/TimezoneDB50_C.dat", "old cities");
        folder.WriteFile("data/daylightRules50.dat", "old rules");
        folder.WriteFile("data/currency.dat", "old rates");
        // Keys are request paths on the server. Each data file is served gzip-packed under a .zip
        // name and installed as .dat.
        files = {
            { "/horavista/version50.dat", VersionBytes(kLocal) },
            { "/horavista/TimezoneDB50_Z.zip", Gzip("new zones") },
            { "/horavista/TimezoneDB50_C.zip", Gzip("new cities") },
            { "/horavista/daylightRules50.zip", Gzip("new rules") },
            { "/horavista/Currency.zip", Gzip(Rates(2)) },
        };
    }

    // Static so the row loops can reset it for their own folders. Value 1 lets jobs connect and 2
    // makes them stop at NOCONNECTION.
    static void Force(DWORD value)
    {
        HKEY key = nullptr;
        RegCreateKeyExW(HKEY_LOCAL_MACHINE, L"System\\State\\Connectivity", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr,
                        &key, nullptr);
        RegSetValueExW(key, L"Force", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value), sizeof value);
        RegCloseKey(key);
    }

    void Serve(const VersionFile& remote)
    {
        // Only the version entry is replaced, so earlier edits to files, such as erased or
        // corrupted entries, are kept when the server starts.
        files["/horavista/version50.dat"] = VersionBytes(remote);
        server.ServeFiles(files);
        server.Start();
    }

    // Runs one job to its end; the primary server is the loopback one unless given.
    void Run(int mode, std::wstring primary = {}, std::wstring secondary = {})
    {
        // An empty argument means the fixture's loopback server, so Run(mode) uses the same server
        // for both roles.
        mask = RunJob(recorder, mode, primary.empty() ? server.Base() : primary,
                      secondary.empty() ? server.Base() : secondary);
    }

    std::string Installed(const char* name) const { return folder.ReadFile(std::string("data/") + name); }
    bool Exists(const char* name) const { return std::filesystem::exists(folder.Data(name)); }

    // Only the installed files and the user's own remain in data/: no temporary files.
    void ExpectNoLeftovers() const
    {
        // Any entry in data/ with another extension, such as a .new staging file, fails the test.
        for (const auto& entry : std::filesystem::directory_iterator(folder.Path() + "data")) {
            const std::string ext = entry.path().extension().string();
            EXPECT_TRUE(ext == ".dat") << entry.path();
        }
    }
};

TEST_F(DataDownloadTest, EqualVersionsFetchNoData)
{
    Serve(kLocal);
    Run(CDataDownload::eData);
    // With equal versions only the version file is fetched, giving one CONNECTED SIZE NAME
    // FILEDONE group before COMPLETE.
    EXPECT_EQ(recorder.Story(), "CONNECTED SIZE NAME FILEDONE COMPLETE");
    EXPECT_EQ(recorder.Notices()[2].name, L"version50.dat");
    // Notice 1 is SIZE, whose wParam carries the byte count of the file being fetched.
    EXPECT_EQ(recorder.Notices()[1].wParam, files["/horavista/version50.dat"].size());
    EXPECT_EQ(mask, 0);
    EXPECT_EQ(server.Requests("/horavista/version50.dat"), 1);
    EXPECT_EQ(server.Requests("/horavista/TimezoneDB50_Z.zip"), 0);
    EXPECT_EQ(server.Requests("/horavista/daylightRules50.zip"), 0);
    EXPECT_EQ(Installed("TimezoneDB50_Z.dat"), "old zones");
    ExpectNoLeftovers();
}

TEST_F(DataDownloadTest, OnlyNewerRulesReplaceOnlyTheRulesAndTheirNumber)
{
    // Only the rules number rises, from 7.0 to 7.5, so one data file follows the version file.
    Serve({ kLocal.text, kLocal.zone, 7.5f });
    Run(CDataDownload::eData);
    EXPECT_EQ(recorder.Story(), "CONNECTED SIZE NAME FILEDONE CONNECTED SIZE NAME FILEDONE COMPLETE");
    EXPECT_EQ(mask, CDataDownload::kRuleData);
    EXPECT_EQ(Installed("daylightRules50.dat"), "new rules");
    EXPECT_EQ(Installed("TimezoneDB50_Z.dat"), "old zones");
    EXPECT_EQ(Installed("TimezoneDB50_C.dat"), "old cities");
    EXPECT_EQ(server.Requests("/horavista/TimezoneDB50_Z.zip"), 0);
    // The version file is rewritten with the new rules number alone, and the text and zone fields
    // keep their local values.
    const VersionFile now = ReadVersion(Installed("version50.dat"));
    EXPECT_EQ(now.text, kLocal.text);
    EXPECT_EQ(now.zone, kLocal.zone);
    EXPECT_EQ(now.rule, 7.5f);
    ExpectNoLeftovers();
}

TEST_F(DataDownloadTest, NewerDatabaseReplacesThePairAndProgressArrives)
{
    // A higher zone number, 51.0 against 50.1, makes the zone and city pair due: two downloads
    // after the version file, three groups in all.
    Serve({ kLocal.text, 51.0f, kLocal.rule });
    Run(CDataDownload::eData);
    EXPECT_EQ(recorder.Story(),
              "CONNECTED SIZE NAME FILEDONE CONNECTED SIZE NAME FILEDONE CONNECTED SIZE NAME FILEDONE COMPLETE");
    EXPECT_EQ(mask, CDataDownload::kZoneData);
    EXPECT_EQ(Installed("TimezoneDB50_Z.dat"), "new zones");
    EXPECT_EQ(Installed("TimezoneDB50_C.dat"), "new cities");
    EXPECT_EQ(Installed("daylightRules50.dat"), "old rules");
    EXPECT_FALSE(recorder.Progress().empty());
    const VersionFile now = ReadVersion(Installed("version50.dat"));
    EXPECT_EQ(now.zone, 51.0f);
    EXPECT_EQ(now.rule, kLocal.rule);
}

TEST_F(DataDownloadTest, AFailedHalfLeavesThePairAndSkipsTheRules)
{
    // Removing the city file makes the server answer 404 for it.
    files.erase("/horavista/TimezoneDB50_C.zip"); // 404
    Serve({ kLocal.text, 51.0f, 7.5f });
    Run(CDataDownload::eData);
    // Only the last notification is checked. Once the pair fails, the rules, though also newer,
    // are never requested and neither number moves.
    EXPECT_EQ(recorder.Story().substr(recorder.Story().rfind(' ') + 1), "FAILED");
    EXPECT_EQ(mask, 0);
    EXPECT_EQ(Installed("TimezoneDB50_Z.dat"), "old zones");
    EXPECT_EQ(Installed("TimezoneDB50_C.dat"), "old cities");
    EXPECT_EQ(Installed("daylightRules50.dat"), "old rules");
    EXPECT_EQ(server.Requests("/horavista/daylightRules50.zip"), 0);
    const VersionFile now = ReadVersion(Installed("version50.dat"));
    EXPECT_EQ(now.zone, kLocal.zone);
    EXPECT_EQ(now.rule, kLocal.rule);
    ExpectNoLeftovers();
}

TEST_F(DataDownloadTest, ACorruptDownloadNeverReplacesGoodData)
{
    // 5000 bytes of padding make the packed file long enough that cutting it in half lands inside
    // the compressed data.
    const std::string whole = Gzip(std::string(5000, 'n') + "new cities");
    const struct {
        const char* what;
        std::string bytes;
    } rows[] = {
        { "truncated", whole.substr(0, whole.size() / 2) },
        { "bad check sum", [&] { std::string b = whole; b[b.size() - 6] ^= 0x55; return b; }() },
        { "not gzip", "<html>a proxy's error page</html>" },
        { "empty", "" },
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        // Each row gets its own folder, server and recorder, so one row's files and requests
        // cannot affect the next.
        TempFolder inner;
        DataDownloadTest::Force(1);
        inner.WriteFile("data/version50.dat", VersionBytes(kLocal));
        inner.WriteFile("data/TimezoneDB50_Z.dat", "old zones");
        inner.WriteFile("data/TimezoneDB50_C.dat", "old cities");
        LoopbackServer corrupt;
        std::map<std::string, std::string> set = files;
        set["/horavista/version50.dat"] = VersionBytes({ kLocal.text, 51.0f, kLocal.rule });
        set["/horavista/TimezoneDB50_C.zip"] = row.bytes;
        corrupt.ServeFiles(set);
        corrupt.Start();
        NotifyRecorder notes;
        EXPECT_EQ(RunJob(notes, CDataDownload::eData, corrupt.Base(), corrupt.Base()), 0);
        EXPECT_EQ(notes.Story().substr(notes.Story().rfind(' ') + 1), "FAILED");
        EXPECT_EQ(inner.ReadFile("data/TimezoneDB50_Z.dat"), "old zones");
        EXPECT_EQ(inner.ReadFile("data/TimezoneDB50_C.dat"), "old cities");
        EXPECT_EQ(ReadVersion(inner.ReadFile("data/version50.dat")).zone, kLocal.zone);
        // No staging copy of the zones may remain once the city half fails.
        EXPECT_FALSE(std::filesystem::exists(inner.Data("TimezoneDB50_Z.dat.new")));
    }
}

TEST_F(DataDownloadTest, ANewerTextAloneIsANewRelease)
{
    // Only the text differs, which reports kNewRelease without downloading any data set.
    Serve({ "5.0.1a", kLocal.zone, kLocal.rule });
    Run(CDataDownload::eData);
    EXPECT_EQ(recorder.Story(), "CONNECTED SIZE NAME FILEDONE COMPLETE");
    EXPECT_EQ(mask, CDataDownload::kNewRelease);
    EXPECT_EQ(ReadVersion(Installed("version50.dat")).text, kLocal.text); // the text is never rewritten
}

TEST_F(DataDownloadTest, ModesDecideWhatIsFetched)
{
    files.erase("/horavista/Currency.zip");
    Serve(kLocal);
    // eAll fetches rates as well as data. The missing Currency.zip makes the rates fail on both
    // servers, one NOCONNECTION, yet the data part still completes.
    Run(CDataDownload::eAll); // failing rates, current data: still a success
    EXPECT_EQ(recorder.Story(), "NOCONNECTION CONNECTED SIZE NAME FILEDONE COMPLETE");
    // 2 is one request per server, because the primary and secondary are the same loopback server
    // here.
    EXPECT_EQ(server.Requests("/horavista/Currency.zip"), 2); // both servers asked once
    EXPECT_EQ(Installed("currency.dat"), "old rates");
}

TEST_F(DataDownloadTest, CurrencyModeInstallsTheRatesAndAnUnknownModeFails)
{
    Serve(kLocal);
    Run(CDataDownload::eCurrency);
    EXPECT_EQ(recorder.Story(), "CONNECTED SIZE NAME FILEDONE COMPLETE");
    EXPECT_EQ(recorder.Notices()[2].name, L"Currency.zip");
    EXPECT_EQ(Installed("currency.dat"), Rates(2));
    EXPECT_EQ(server.Requests("/horavista/version50.dat"), 0);

    NotifyRecorder other;
    // 3 is outside the modes used elsewhere in these tests. The job fails before any request, so
    // the version count stays 0.
    RunJob(other, 3, server.Base(), server.Base());
    EXPECT_EQ(other.Story(), "FAILED");
    EXPECT_EQ(server.Requests("/horavista/version50.dat"), 0);
}

TEST_F(DataDownloadTest, TheSecondServerIsTriedExactlyOnce)
{
    Serve({ kLocal.text, 51.0f, kLocal.rule });
    // ClosedPort gives a port nothing listens on, so the primary refuses at once and the second
    // server must answer every file.
    const std::wstring nowhere = L"http://127.0.0.1:" + std::to_wstring(ClosedPort());
    Run(CDataDownload::eData, nowhere, server.Base());
    EXPECT_EQ(mask, CDataDownload::kZoneData);
    // Each file is requested exactly once, so the job moved to the second server for the whole run
    // without retrying per file.
    EXPECT_EQ(server.Requests("/horavista/version50.dat"), 1);
    EXPECT_EQ(server.Requests("/horavista/TimezoneDB50_Z.zip"), 1);
    EXPECT_EQ(server.Requests("/horavista/TimezoneDB50_C.zip"), 1);
    EXPECT_EQ(Installed("TimezoneDB50_C.dat"), "new cities");

    NotifyRecorder other;
    // With both servers unreachable the story is just NOCONNECTION then FAILED.
    RunJob(other, CDataDownload::eData, nowhere, nowhere);
    EXPECT_EQ(other.Story(), "NOCONNECTION FAILED");
}

TEST_F(DataDownloadTest, NoConnectionSaysSoAndNothingElse)
{
    Serve(kLocal);
    // Set after Serve but before Run, so the server is up yet never asked.
    Force(2);
    Run(CDataDownload::eAll);
    EXPECT_EQ(recorder.Story(), "NOCONNECTION");
    EXPECT_EQ(server.Requests("/horavista/version50.dat"), 0);
}

TEST_F(DataDownloadTest, AMissingVersionFileIsInstalledOnlyAfterEverySetArrived)
{
    std::filesystem::remove(folder.Data("version50.dat"));
    const VersionFile remote { "5.0.2", 51.0f, 7.5f };
    Serve(remote);
    Run(CDataDownload::eData);
    // With no local version file every field counts as older, so all three bits are set.
    EXPECT_EQ(mask, int(CDataDownload::kZoneData | CDataDownload::kRuleData | CDataDownload::kNewRelease));
    EXPECT_EQ(recorder.Story().substr(recorder.Story().rfind(' ') + 1), "COMPLETE");
    // The version file is installed byte for byte as served, and only at the end.
    EXPECT_EQ(Installed("version50.dat"), VersionBytes(remote));
    EXPECT_EQ(Installed("daylightRules50.dat"), "new rules");

    // A set that failed keeps the file away, so the next job tries again.
    TempFolder second;
    Force(1);
    LoopbackServer failing;
    std::map<std::string, std::string> set = files;
    set.erase("/horavista/daylightRules50.zip");
    failing.ServeFiles(set);
    failing.Start();
    NotifyRecorder notes;
    // Zones and the release bit are in the mask although the job fails on the missing rules, since
    // the zones arrived before the rules were requested.
    EXPECT_EQ(RunJob(notes, CDataDownload::eData, failing.Base(), failing.Base()),
              int(CDataDownload::kZoneData | CDataDownload::kNewRelease));
    EXPECT_EQ(notes.Story().substr(notes.Story().rfind(' ') + 1), "FAILED");
    // The version file stays absent, so the next job again sees every set as due.
    EXPECT_FALSE(std::filesystem::exists(second.Data("version50.dat")));
}

TEST_F(DataDownloadTest, StopEndsAJobBlockedInATransfer)
{
    files["/horavista/version50.dat"] = VersionBytes({ kLocal.text, 51.0f, kLocal.rule });
    // The zones transfer sends 2048 bytes and then hangs on the next chunk, leaving the job
    // blocked mid-transfer.
    server.Http().Get("/horavista/TimezoneDB50_Z.zip", [&](const httplib::Request&, httplib::Response& r) {
        r.set_content_provider(100000, "x/y", [&](std::size_t offset, std::size_t, httplib::DataSink& sink) {
            if (offset == 0)
                return sink.write(std::string(2048, 'z').data(), 2048);
            server.Hang();
            return false;
        });
    });
    // Registered after the custom handler, so the hanging zones handler answers that path.
    server.ServeFiles(files); // after the hanging file: the first handler that matches answers
    server.Start();
    auto job = std::make_unique<CDataDownload>();
    job->SetZoneDataCheck(StubCheck);
    job->SetServers(server.Base(), server.Base());
    job->SetMode(CDataDownload::eData);
    long long stopMs = -1;
    // The page closes on the first progress of the database: the window thread stops the job.
    recorder.onNotice = [&](UINT message) {
        // True once any notice names the zones file, so only progress for that transfer triggers
        // the stop.
        const bool zones = !recorder.Notices().empty() && std::any_of(recorder.Notices().begin(), recorder.Notices().end(),
            [](const Notice& n) { return n.name == L"TimezoneDB50_Z.zip"; });
        // stopMs < 0 makes the stop happen once, and the job test guards against a notice arriving
        // after reset.
        if (message == WM_DL_PROGRESS && zones && job && stopMs < 0) {
            const auto start = steady_clock::now();
            job->Stop();
            // Holds microseconds despite its name and is reported as stop_us. It also ends the
            // pump loop below.
            stopMs = duration_cast<microseconds>(steady_clock::now() - start).count();
        }
    };
    {
        // The watchdog bounds this block at 20 seconds so a Stop that never returns cannot stall
        // the run.
        Watchdog watchdog(seconds(20));
        ASSERT_TRUE(job->Start(recorder.Window()));
        recorder.PumpWhile([&] { return stopMs < 0; });
    }
    RecordProperty("stop_us", int(stopMs));
    EXPECT_FALSE(job->IsRunning());
    EXPECT_EQ(Installed("TimezoneDB50_Z.dat"), "old zones");
    // The job is destroyed before the leftover check, so any cleanup it does on destruction has
    // run.
    job.reset();
    ExpectNoLeftovers();
    // Lets the hanging handler return so the server can shut down.
    server.Release();
}

TEST_F(DataDownloadTest, StopOnTheWindowThreadHandlesTheJobsSentMessages)
{
    Serve({ kLocal.text, 51.0f, 7.5f });
    CDataDownload job;
    job.SetServers(server.Base(), server.Base());
    job.SetMode(CDataDownload::eData);
    // Nothing pumps the recorder after Start, so the job's first SendMessage waits on this thread.
    ASSERT_TRUE(job.Start(recorder.Window()));
    // The window thread does not pump: the job blocks in its first SendMessage.
    std::this_thread::sleep_for(milliseconds(100));
    {
        Watchdog watchdog(seconds(20));
        // Stop runs on the window thread and must handle the job's sent messages while it waits,
        // or both threads would wait forever.
        job.Stop();
    }
    EXPECT_FALSE(job.IsRunning());
    // A recorded notice proves that the pending message was delivered during Stop's wait.
    EXPECT_FALSE(recorder.Notices().empty()); // handled inside Stop's wait
}

TEST_F(DataDownloadTest, StopInsideANotificationHandlerOnlySignalsAndInstallsNothing)
{
    Serve(kLocal);
    auto job = std::make_unique<CDataDownload>();
    job->SetZoneDataCheck(StubCheck);
    job->SetServers(server.Base(), server.Base());
    job->SetMode(CDataDownload::eCurrency);
    bool stopped = false;
    // WM_DL_FILEDONE is sent: the job waits for this very handler, then would unpack.
    recorder.onNotice = [&](UINT message) {
        if (message == WM_DL_FILEDONE && !stopped) {
            // Called from inside the FILEDONE handler the job is waiting on. Stop can only signal
            // here, and the pump below runs until the job ends.
            job->Stop();
            stopped = true;
        }
    };
    {
        Watchdog watchdog(seconds(20));
        ASSERT_TRUE(job->Start(recorder.Window()));
        recorder.PumpWhile([&] { return job->IsRunning(); });
    }
    EXPECT_TRUE(stopped);
    EXPECT_FALSE(job->IsRunning());
    // FAILED follows FILEDONE directly, so the rates were never unpacked or installed.
    EXPECT_EQ(recorder.Story(), "CONNECTED SIZE NAME FILEDONE FAILED");
    EXPECT_EQ(Installed("currency.dat"), "old rates");
    job.reset();
    ExpectNoLeftovers();
}

TEST_F(DataDownloadTest, AGzipBombIsNotInstalled)
{
    // About 17 KB of gzip standing for a good rates file padded with 17 MiB of zeros, past
    // the unpack limit (the rates reader alone would take it: it reads no further).
    files["/horavista/Currency.zip"] = Gzip(Rates(2) + std::string(CDataDownload::kUnpackLimit + (1u << 20), '\0'));
    Serve(kLocal);
    Run(CDataDownload::eCurrency);
    EXPECT_EQ(recorder.Story(), "CONNECTED SIZE NAME FILEDONE FAILED");
    EXPECT_EQ(Installed("currency.dat"), "old rates");
    ExpectNoLeftovers();
}

TEST_F(DataDownloadTest, RatesThatDoNotReadAreRefused)
{
    std::string cut = Rates(3);
    // Dropping the last 2 bytes cuts the final record inside its float.
    cut.resize(cut.size() - 2);
    const struct {
        const char* what;
        std::string bytes;
    } rows[] = {
        { "empty", "" },
        { "garbage", "\x7f garbage that is no rates file" },
        { "no currency", Rates(0) },
        { "cut record", cut },
        { "base outside", Rates(2, 2) },
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        TempFolder inner;
        Force(1);
        inner.WriteFile("data/currency.dat", "old rates");
        LoopbackServer bad;
        // Only the rates file is served, which is all eCurrency asks for.
        bad.ServeFiles({ { "/horavista/Currency.zip", Gzip(row.bytes) } });
        bad.Start();
        NotifyRecorder notes;
        RunJob(notes, CDataDownload::eCurrency, bad.Base(), bad.Base());
        EXPECT_EQ(notes.Story(), "CONNECTED SIZE NAME FILEDONE FAILED");
        EXPECT_EQ(inner.ReadFile("data/currency.dat"), "old rates");
        EXPECT_FALSE(std::filesystem::exists(inner.Data("currency.dat.new")));
    }
}

TEST_F(DataDownloadTest, ARefusedSetKeepsItsNumberSoTheNextJobRepairsIt)
{
    // The server's pair unpacks, but the reader finds nothing in it (an empty database).
    files["/horavista/TimezoneDB50_Z.zip"] = Gzip("");
    // Both halves unpack, but neither begins with "new", so StubCheck refuses the pair.
    files["/horavista/TimezoneDB50_C.zip"] = Gzip("garbage");
    Serve({ kLocal.text, 51.0f, kLocal.rule });
    Run(CDataDownload::eData);
    EXPECT_EQ(recorder.Story().substr(recorder.Story().rfind(' ') + 1), "FAILED");
    EXPECT_EQ(mask, 0);
    EXPECT_EQ(Installed("TimezoneDB50_Z.dat"), "old zones");
    EXPECT_EQ(Installed("TimezoneDB50_C.dat"), "old cities");
    // The zone number stays at 50.1, so the pair is still due on the next job.
    EXPECT_EQ(ReadVersion(Installed("version50.dat")).zone, kLocal.zone);
    ExpectNoLeftovers();

    // A good server later: the pair is still due and arrives.
    LoopbackServer good;
    std::map<std::string, std::string> set = files;
    set["/horavista/TimezoneDB50_Z.zip"] = Gzip("new zones");
    set["/horavista/TimezoneDB50_C.zip"] = Gzip("new cities");
    good.ServeFiles(set);
    good.Start();
    // The same job setup against a good server now installs the pair and raises the zone number to
    // 51.0.
    Run(CDataDownload::eData, good.Base(), good.Base());
    EXPECT_EQ(mask, CDataDownload::kZoneData);
    EXPECT_EQ(Installed("TimezoneDB50_C.dat"), "new cities");
    EXPECT_EQ(ReadVersion(Installed("version50.dat")).zone, 51.0f);
}

TEST_F(DataDownloadTest, WithoutAReaderNoTimeZoneDataIsInstalled)
{
    Serve({ kLocal.text, 51.0f, 7.5f });
    // Without a reader the zone data cannot be checked, so nothing is installed and the mask is 0.
    EXPECT_EQ(RunJob(recorder, CDataDownload::eData, server.Base(), server.Base(), false), 0);
    EXPECT_EQ(Installed("TimezoneDB50_Z.dat"), "old zones");
    EXPECT_EQ(ReadVersion(Installed("version50.dat")).zone, kLocal.zone);
}

TEST_F(DataDownloadTest, ADamagedVersionFileIsRewrittenWhole)
{
    const std::string whole = VersionBytes(kLocal);
    const struct {
        const char* what;
        std::string bytes;
    } rows[] = {
        { "empty", "" },
        { "text only", whole.substr(0, 1 + kLocal.text.size()) },
        { "cut in a number", whole.substr(0, whole.size() - 2) },
    };
    const VersionFile remote { kLocal.text, 51.0f, 7.5f };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        folder.WriteFile("data/version50.dat", row.bytes);
        folder.WriteFile("data/TimezoneDB50_Z.dat", "old zones");
        LoopbackServer one;
        std::map<std::string, std::string> set = files;
        set["/horavista/version50.dat"] = VersionBytes(remote);
        one.ServeFiles(set);
        one.Start();
        Run(CDataDownload::eData, one.Base(), one.Base());
        // A damaged local file counts as older in every field, so all three bits are set and the
        // whole file is rewritten.
        EXPECT_EQ(mask, int(CDataDownload::kZoneData | CDataDownload::kRuleData | CDataDownload::kNewRelease));
        EXPECT_EQ(Installed("version50.dat"), VersionBytes(remote));

        // The next job finds everything current: only the version file is fetched.
        NotifyRecorder notes;
        // A repaired file matches the server, so the follow-up job fetches only the version file.
        EXPECT_EQ(RunJob(notes, CDataDownload::eData, one.Base(), one.Base()), 0);
        EXPECT_EQ(notes.Story(), "CONNECTED SIZE NAME FILEDONE COMPLETE");
    }
}

TEST_F(DataDownloadTest, ADamagedServerVersionFileInstallsNothing)
{
    // Five bytes of a valid version file cannot be read, so the job fails before asking for any
    // data set.
    files["/horavista/version50.dat"] = VersionBytes({ kLocal.text, 51.0f, 7.5f }).substr(0, 5);
    server.ServeFiles(files);
    server.Start();
    Run(CDataDownload::eData);
    EXPECT_EQ(recorder.Story(), "CONNECTED SIZE NAME FILEDONE FAILED");
    EXPECT_EQ(server.Requests("/horavista/TimezoneDB50_Z.zip"), 0);
    EXPECT_EQ(Installed("version50.dat"), VersionBytes(kLocal));
}

// The names of data/ that were moved away or deleted while the watch ran.
class FolderWatch {
public:
    // The descriptor is non-blocking, so Gone returns once no events are queued instead of
    // waiting.
    explicit FolderWatch(const std::string& folder)
        : m_fd(inotify_init1(IN_NONBLOCK))
    {
        // Moves away from the folder and deletions are the two events that would show a moment
        // with a file missing.
        inotify_add_watch(m_fd, folder.c_str(), IN_MOVED_FROM | IN_DELETE);
    }
    ~FolderWatch() { close(m_fd); }
    std::vector<std::string> Gone()
    {
        std::vector<std::string> names;
        alignas(inotify_event) char events[8192];
        // Reads until read returns 0 or less, which here means the queue is empty.
        for (ssize_t n; (n = read(m_fd, events, sizeof events)) > 0;) {
            for (char* at = events; at < events + n;) {
                const auto* event = reinterpret_cast<const inotify_event*>(at);
                // Events about the watched folder itself carry no name (len 0) and are skipped.
                if (event->len)
                    names.emplace_back(event->name);
                // Events vary in length: a fixed header followed by len bytes of name, so the
                // cursor steps by both.
                at += sizeof(inotify_event) + event->len;
            }
        }
        return names;
    }

private:
    int m_fd;
};

TEST_F(DataDownloadTest, InstallingRenamesOverTheOldFilesWithNoMomentWithoutThem)
{
    Serve({ kLocal.text, 51.0f, kLocal.rule });
    FolderWatch watch(folder.Path() + "data");
    Run(CDataDownload::eData);
    ASSERT_EQ(mask, CDataDownload::kZoneData);
    // A rename onto an existing name replaces it without a move-from or delete event for that
    // name, so none of the installed names may appear.
    for (const std::string& name : watch.Gone()) {
        EXPECT_NE(name, "TimezoneDB50_Z.dat");
        EXPECT_NE(name, "TimezoneDB50_C.dat");
        EXPECT_NE(name, "version50.dat");
    }
    EXPECT_EQ(Installed("TimezoneDB50_Z.dat"), "new zones");
    EXPECT_EQ(Installed("TimezoneDB50_C.dat"), "new cities");
    ExpectNoLeftovers();
}

}

namespace {

void SetServer(const wchar_t* name, const std::wstring& value)
{
    HKEY key = nullptr;
    RegCreateKeyExW(HKEY_LOCAL_MACHINE, L"Software\\Quillfern\\Horavista", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr,
                    &key, nullptr);
    RegSetValueExW(key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()),
                   DWORD((value.size() + 1) * sizeof(wchar_t)));
    RegCloseKey(key);
}

// An installed program: the update goes to the user's folder and the shipped files stay.
TEST_F(DataDownloadTest, AReadOnlyProgramFolderIsUpdatedInTheUserFolder)
{
    ReadOnlyInstall install(folder);
    // Reads a file from the user's data folder under the temporary xdg folder.
    const auto user = [&](const char* name) { return folder.ReadFile(std::string("xdg/horavista/data/") + name); };
    const VersionFile remote { "5.0.1", 51.0f, 7.5f };
    Serve(remote);
    Run(CDataDownload::eData);
    // The text matches the shipped version, so no release bit is set; only the two data bits are.
    EXPECT_EQ(mask, int(CDataDownload::kZoneData | CDataDownload::kRuleData));
    for (const char* name : { "TimezoneDB50_Z.dat", "TimezoneDB50_C.dat", "daylightRules50.dat" })
        EXPECT_EQ(user(name).substr(0, 3), "new") << name;
    EXPECT_EQ(ReadVersion(user("version50.dat")).zone, 51.0f);
    // The shipped files in the program folder stay unchanged.
    EXPECT_EQ(Installed("TimezoneDB50_Z.dat"), "old zones");
    EXPECT_EQ(Installed("version50.dat"), VersionBytes(kLocal));
    for (const auto& entry : std::filesystem::directory_iterator(install.UserData()))
        EXPECT_EQ(entry.path().extension(), ".dat") << entry.path();

    // The next job compares with the user's newer version file: nothing more to fetch.
    NotifyRecorder again;
    EXPECT_EQ(RunJob(again, CDataDownload::eData, server.Base(), server.Base()), 0);
    // Still 1 request: the second job compared with the user's newer version file and fetched no
    // zones.
    EXPECT_EQ(server.Requests("/horavista/TimezoneDB50_Z.zip"), 1);
}

// A newer program brings newer data than the user's earlier update: the user's stale copies
// go, set by set, and the shipped ones are read.
TEST_F(DataDownloadTest, ShippedDataNewerThanTheUsersReplacesItSetBySet)
{
    ReadOnlyInstall install(folder);
    const struct {
        VersionFile user;
        bool zonesKept, rulesKept;
        VersionFile after;
    } cases[] = {
        { { "5.0.1", 49.0f, 7.0f }, false, true, { "5.0.1", 50.1f, 7.0f } },
        { { "5.0.0", 51.0f, 6.0f }, true, false, { "5.0.1", 51.0f, 7.0f } },
        { { "5.0.2", 51.0f, 8.0f }, true, true, { "5.0.2", 51.0f, 8.0f } },
    };
    std::filesystem::create_directories(install.UserData());
    for (const auto& c : cases) {
        for (const char* name : { "TimezoneDB50_Z.dat", "TimezoneDB50_C.dat", "daylightRules50.dat" })
            folder.WriteFile(std::string("xdg/horavista/data/") + name, "user's");
        folder.WriteFile("xdg/horavista/data/version50.dat", VersionBytes(c.user));
        // Called after each case's files are written, and decides per set whether the user's
        // copies stay.
        RetireStaleUserData();
        const auto kept = [&](const char* name) {
            // A kept set resolves data/name to the user's copy; a retired one resolves elsewhere.
            return Device::ReadFilePath(Device::FromUtf8(std::string("data/") + name).c_str())
                == Device::FromUtf8(install.UserData() + name);
        };
        EXPECT_EQ(kept("TimezoneDB50_Z.dat"), c.zonesKept) << c.user.text;
        EXPECT_EQ(kept("TimezoneDB50_C.dat"), c.zonesKept) << c.user.text;
        EXPECT_EQ(kept("daylightRules50.dat"), c.rulesKept) << c.user.text;
        EXPECT_EQ(folder.ReadFile("xdg/horavista/data/version50.dat"), VersionBytes(c.after)) << c.user.text;
        CVersionFile installed;
        // The installed version read back must carry the text that case's after field gives.
        ASSERT_TRUE(ReadInstalledVersion(installed));
        EXPECT_EQ(installed.text, c.after.text);
    }
}

TEST(Servers, BuiltInHostsGiveWayToTheRegistry)
{
    TempFolder folder;
    EXPECT_EQ(UpdateServer(), L"https://update.quillfern.example");
    EXPECT_EQ(UpdateServer2(), L"https://update2.quillfern.example");
    EXPECT_EQ(WeatherServer(), L"https://weather.quillfern.example");
    SetServer(L"UpdateServer", L"http://127.0.0.1:8080"); // a local server may be plain HTTP
    // An address with no scheme gets https added and its trailing slash dropped.
    SetServer(L"UpdateServer2", L"mirror.quillfern.example/");
    // An empty value falls back to the built-in host.
    SetServer(L"WeatherServer", L"");
    EXPECT_EQ(UpdateServer(), L"http://127.0.0.1:8080");
    EXPECT_EQ(UpdateServer2(), L"https://mirror.quillfern.example");
    EXPECT_EQ(WeatherServer(), L"https://weather.quillfern.example");
}

TEST_F(DataDownloadTest, TheJobGoesWhereTheRegistrySays)
{
    Serve({ kLocal.text, kLocal.zone, 7.5f });
    SetServer(L"UpdateServer", L"http://127.0.0.1:" + std::to_wstring(ClosedPort()));
    // No SetServers call below, so the job reads both addresses from these registry values.
    SetServer(L"UpdateServer2", server.Base());
    CDataDownload job;
    job.SetZoneDataCheck(StubCheck);
    job.SetMode(CDataDownload::eData);
    ASSERT_TRUE(job.Start(recorder.Window()));
    recorder.PumpWhile([&] { return job.IsRunning(); });
    // The primary refuses, so the second server installs the rules alone, once.
    EXPECT_EQ(job.DataDownloaded(), int(CDataDownload::kRuleData));
    EXPECT_EQ(server.Requests("/horavista/daylightRules50.zip"), 1);
}

}

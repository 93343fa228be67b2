// hvctl update: runs the data update job against the update server and prints every
// notification, then the mask of replaced data sets.

#include "Commands.h"
#include "OnlineWindow.h"

#include "CDataDownload.h"
#include "DownloadMessages.h"
#include "Servers.h"
#include "ZoneDataCheck.h"

#include "platform/Module.h"

#include <cstdio>
#include <cstdlib>

int RunUpdate(const Arguments& args)
{
    // These are the command's options for CheckArguments; --mode defaults to "all" below.
    const auto options = { "--mode", "--server", "--server2", "--program-dir" };
    if (const int status = CheckArguments(args, "update", options); status >= 0)
        return status;
    const std::string mode = Option(args, "--mode", "all");
    CDataDownload::eMode value = CDataDownload::eAll;
    if (mode == "data")
        value = CDataDownload::eData;
    else if (mode == "currency")
        value = CDataDownload::eCurrency;
    else if (mode != "all") {
        std::fprintf(stderr, "hvctl: --mode is data, currency or all\n");
        return 2;
    }
    bool hasDir = false;
    const std::string dir = Option(args, "--program-dir", {}, &hasDir);
    // A non-empty folder without a trailing slash gets one, so "/opt/hv" becomes "/opt/hv/". The
    // variable is set before the job is created.
    if (hasDir)
        setenv("HORAVISTA_PROGRAM_DIR", (dir.empty() || dir.back() == '/' ? dir : dir + "/").c_str(), 1);

    CDataDownload job;
    bool hasServer = false;
    bool hasServer2 = false;
    const std::string server = Option(args, "--server", {}, &hasServer);
    const std::string server2 = Option(args, "--server2", {}, &hasServer2);
    // With neither option the job keeps its own servers; with only --server2 given, the first
    // server is UpdateServer().
    if (hasServer || hasServer2) {
        // One server named: it is the second server too.
        const std::wstring primary = hasServer ? Device::FromUtf8(server) : UpdateServer();
        job.SetServers(primary, hasServer2 ? Device::FromUtf8(server2) : primary);
    }
    job.SetMode(value);
    job.SetZoneDataCheck(CheckZoneData);
    COnlineWindow window;
    if (!job.Start(window.Window())) {
        std::fprintf(stderr, "hvctl: cannot start the update job\n");
        return 1;
    }
    // Window messages are pumped while the job runs. After that the job is stopped and the
    // download count printed, and the exit status is 0 only when the last message was
    // WM_DL_COMPLETE.
    window.PumpWhile([&] { return job.IsRunning(); });
    job.Stop();
    std::printf("downloaded: %d\n", job.DataDownloaded());
    return window.Last() == WM_DL_COMPLETE ? 0 : 1;
}

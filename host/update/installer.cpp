// Installing a verified release and restarting into it.
#include "host/update/installer.hpp"

#include <cstdlib>
#include <fstream>
#include <vector>

#if defined(_WIN32)
#include <windows.h>
#else
#include <cerrno>
#include <climits>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace bramble {

// Puts a release in place and starts the program again, with one implementation for Windows and
// one for other systems. On Windows install launches a separate installer process and sets
// installerStarted_, which restart reads to choose between simply exiting and launching the
// program itself. Elsewhere install swaps the program file through replaceFileAtomically, and
// restart then executes the same path, so install has to come first. Failures come back as false
// with a reason in error.
std::filesystem::path runningProgramPath() {
#if defined(_WIN32)
    std::wstring buf(32768, L'\0');
    // The returned length excludes the terminating null, so the resize leaves exactly the path; a
    // failed call returns 0 and gives an empty path.
    DWORD n = GetModuleFileNameW(nullptr, buf.data(), static_cast<DWORD>(buf.size()));
    buf.resize(n);
    return std::filesystem::path(buf);
#else
    std::error_code ec;
    auto p = std::filesystem::read_symlink("/proc/self/exe", ec);
    return ec ? std::filesystem::path() : p;
#endif
}

#if defined(_WIN32)

bool replaceFileAtomically(const std::filesystem::path& source, const std::filesystem::path& target,
                           std::string& error) {
    // The copy sits beside the target, C:\game\app.exe.update for C:\game\app.exe, so the move
    // stays on one volume and the slow copying never touches the target itself.
    std::filesystem::path temp = target;
    temp += L".update";
    std::error_code ec;
    std::filesystem::copy_file(source, temp, std::filesystem::copy_options::overwrite_existing, ec);
    if (ec || !MoveFileExW(temp.c_str(), target.c_str(),
                           MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
        // Reusing ec keeps remove from throwing when the copy was never created.
        std::filesystem::remove(temp, ec);
        error = "cannot replace the program file";
        return false;
    }
    return true;
}

bool SystemInstaller::install(const VerifiedRelease& release, std::string& error) {
    // The installer runs by its full path with no shell in between; passive mode shows progress
    // and asks nothing. An .msi goes through the system's msiexec.
    std::wstring file = release.file.wstring();
    std::wstring app;
    std::wstring command;
    if (release.file.extension() == L".msi") {
        wchar_t system[MAX_PATH];
        UINT n = GetSystemDirectoryW(system, MAX_PATH);
        // On success the length is below the buffer size; a larger value is the size that would
        // have been needed, and the buffer then holds no usable path.
        if (n == 0 || n >= MAX_PATH) {
            error = "cannot find msiexec";
            return false;
        }
        app = std::wstring(system, n) + L"\\msiexec.exe";
        // The quotes keep a path with spaces together as one argument.
        command = L"\"" + app + L"\" /i \"" + file + L"\" /passive";
    } else {
        app = file;
        command = L"\"" + file + L"\" /P /R";
    }
    STARTUPINFOW si{};
    si.cb = sizeof(si);
    PROCESS_INFORMATION pi{};
    // CreateProcessW may write into its command line, so it gets the string's mutable buffer and
    // not a constant pointer.
    if (!CreateProcessW(app.c_str(), command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                        &si, &pi)) {
        error = "cannot start the installer";
        return false;
    }
    // Closing the handles only drops our references; the installer keeps running.
    CloseHandle(pi.hThread);
    CloseHandle(pi.hProcess);
    installerStarted_ = true;
    return true;
}

bool SystemInstaller::restart(std::string& error) {
    if (installerStarted_) {
        // The installer replaces our files and starts the new version when it is done; it
        // cannot while we run.
        ExitProcess(0);
    }
    std::wstring path = programPath_.wstring();
    std::wstring command = L"\"" + path + L"\"";
    STARTUPINFOW si{};
    si.cb = sizeof(si);
    PROCESS_INFORMATION pi{};
    if (!CreateProcessW(path.c_str(), command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                        &si, &pi)) {
        error = "cannot start the game again";
        return false;
    }
    CloseHandle(pi.hThread);
    CloseHandle(pi.hProcess);
    ExitProcess(0);
}

#else

bool replaceFileAtomically(const std::filesystem::path& source, const std::filesystem::path& target,
                           std::string& error) {
    // A bare file name has an empty parent, and the directory is opened by name further down, so
    // it becomes ".".
    std::filesystem::path dir = target.parent_path();
    if (dir.empty()) dir = ".";
    const std::string temp =
        std::string(".").append(target.filename().string()).append(".update-XXXXXX");
    std::string pattern = (dir / temp).string();
    // mkstemp writes the name it chose over the X characters, so from here on pattern names the
    // real temporary file. Sharing the target's directory keeps both on one filesystem, which
    // rename needs.
    int out = ::mkstemp(pattern.data());
    if (out < 0) {
        error = "cannot write beside the program file";
        return false;
    }
    auto fail = [&](const char* why) {
        ::close(out);
        ::unlink(pattern.c_str());
        error = why;
        return false;
    };
    std::ifstream in(source, std::ios::binary);
    if (!in) return fail("cannot read the release");
    std::vector<char> buf(1 << 16);
    // The last read usually comes up short and ends the loop, but gcount still reports its bytes:
    // 100000 bytes arrive as 65536 and then 34464. The inner loop continues after a partial write.
    while (in) {
        in.read(buf.data(), static_cast<std::streamsize>(buf.size()));
        std::streamsize got = in.gcount();
        std::streamsize done = 0;
        while (done < got) {
            ssize_t w = ::write(out, buf.data() + done, static_cast<std::size_t>(got - done));
            if (w <= 0) return fail("cannot write the new program file");
            done += w;
        }
    }
    // Reaching the end also sets the fail bit, so only bad() tells a real read error from a normal
    // finish.
    if (in.bad()) return fail("cannot read the release");
    // mkstemp creates the file for its owner alone and without execute permission.
    if (::fchmod(out, 0755) != 0) return fail("cannot make the new program executable");
    // The data must reach the disk before the rename, or a crash could leave the program's name on
    // an incomplete file.
    if (::fsync(out) != 0) return fail("cannot write the new program file");
    // fail is not used here because it would close the descriptor a second time.
    if (::close(out) != 0) {
        ::unlink(pattern.c_str());
        error = "cannot write the new program file";
        return false;
    }
    if (::rename(pattern.c_str(), target.c_str()) != 0) {
        ::unlink(pattern.c_str());
        error = "cannot replace the program file";
        return false;
    }
    // Make the rename itself durable.
    int dirFd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dirFd >= 0) {
        ::fsync(dirFd);
        ::close(dirFd);
    }
    return true;
}

bool SystemInstaller::install(const VerifiedRelease& release, std::string& error) {
    if (programPath_.empty()) {
        error = "the program's own file is unknown";
        return false;
    }
    if (!replaceFileAtomically(release.file, programPath_, error)) return false;
    // Reached only after the swap; when install fails, LauncherUpdate discards the release
    // instead.
    discardRelease(release);
    return true;
}

bool SystemInstaller::restart(std::string& error) {
    std::string path = programPath_.string();
    // execv keeps the process id and replaces the program in it; the path is the only argument
    // passed on.
    char* argv[] = {path.data(), nullptr};
    ::execv(path.c_str(), argv); // returns only on failure
    error = "cannot start the game again";
    return false;
}

#endif

} // namespace bramble

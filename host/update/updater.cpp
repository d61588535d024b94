// Update check and verified download.
#include "host/update/updater.hpp"

#include "host/update/minisign.hpp"
#include "host/update/semver.hpp"

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <fstream>
#include <system_error>
#include <unistd.h>

#if defined(_WIN32)
#include <io.h>
#endif

namespace bramble {

namespace {

// A file name for the download taken from the URL's last segment, reduced to safe characters
// so the server cannot steer where it is written.
std::string downloadName(std::string_view url) {
    // Query and fragment go first, since they may contain slashes: "files/app 1.exe?sig=a/b"
    // yields "app1.exe", not "b".
    std::size_t end = url.find_first_of("?#");
    if (end != std::string_view::npos) url = url.substr(0, end);
    std::size_t slash = url.rfind('/');
    std::string_view last = slash == std::string_view::npos ? url : url.substr(slash + 1);
    std::string name;
    for (char c : last) {
        bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                  c == '.' || c == '_' || c == '-';
        if (ok) name += c;
    }
    while (!name.empty() && name.front() == '.') name.erase(name.begin());
    // A segment like ".." has lost all its dots by now and gets the fixed name, as does one longer
    // than 120 characters.
    if (name.empty() || name.size() > 120) name = "bramblecroft-release";
    return name;
}

std::optional<std::filesystem::path> makePrivateFolder(const std::filesystem::path& root,
                                                       std::string& error) {
    std::error_code ec;
    std::filesystem::path base = root.empty() ? std::filesystem::temp_directory_path(ec) : root;
    if (ec) {
        error = "no temporary folder";
        return std::nullopt;
    }
#if defined(_WIN32)
    for (int attempt = 0; attempt < 16; ++attempt) {
        auto p =
            base / ("bramblecroft-update-" + std::to_string(std::rand()) + std::to_string(attempt));
        // create_directory returns false for a folder that already exists, so an existing one is
        // never reused and the next name is tried.
        if (std::filesystem::create_directory(p, ec)) return p;
    }
    error = "cannot create a download folder";
    return std::nullopt;
#else
    std::string pattern = (base / "bramblecroft-update-XXXXXX").string();
    // mkdtemp creates the folder and overwrites the six X in place, so `pattern` then holds the
    // real path.
    if (::mkdtemp(pattern.data()) == nullptr) { // mode 0700
        error = "cannot create a download folder";
        return std::nullopt;
    }
    return std::filesystem::path(pattern);
#endif
}

// Exclusive creation fails if the name already exists, even as a link, so the download never
// writes into a file made by someone else. On Windows, binary mode prevents newline translation,
// which would change the signed bytes.
int openFresh(const std::filesystem::path& file) {
#if defined(_WIN32)
    return ::_wopen(file.c_str(), _O_WRONLY | _O_CREAT | _O_EXCL | _O_BINARY, _S_IREAD | _S_IWRITE);
#else
    return ::open(file.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
#endif
}

} // namespace

HttpOptions UpdateConfig::manifestDefaults() {
    HttpOptions o;
    o.connectTimeoutMs = 10'000;
    o.totalTimeoutMs = 30'000;
    o.stallTimeoutMs = 15'000;
    o.maxBytes = 256 * 1024;
    return o;
}

HttpOptions UpdateConfig::downloadDefaults() {
    HttpOptions o;
    o.connectTimeoutMs = 15'000;
    o.totalTimeoutMs = 30 * 60'000;
    o.stallTimeoutMs = 60'000;
    // 1 GiB. downloadAndVerify passes the same limit to the signature check.
    o.maxBytes = 1024ull * 1024 * 1024;
    return o;
}

CheckOutcome checkForUpdate(const UpdateConfig& config) {
    CheckOutcome out;
    if (config.endpoints.empty()) {
        out.error = "no update endpoint configured";
        return out;
    }
    for (const std::string& endpoint : config.endpoints) {
        std::string url = fillEndpoint(endpoint, config.currentVersion, config.platform);
        HttpResult answer = httpGet(url, config.manifestHttp);
        if (!answer.ok) {
            // Each failure replaces the one before, so the caller sees the error of the last
            // endpoint.
            out.error = answer.error;
            continue;
        }
        ManifestReading reading = readManifest(answer.body, config.currentVersion, config.platform);
        if (!reading.problem.empty()) {
            out.error = reading.problem;
            continue;
        }
        // The first usable manifest ends the search even when it holds no offer. An earlier
        // endpoint's error must be cleared, or requestCheck would report an up-to-date game as a
        // failure.
        out.error.clear();
        out.offer = std::move(reading.offer);
        return out;
    }
    return out;
}

bool trustedCommentNames(std::string_view comment, std::string_view version) {
    auto wanted = SemVer::parse(version);
    if (!wanted) return false;
    std::vector<std::string_view> fields;
    std::size_t start = 0;
    while (start <= comment.size()) {
        std::size_t sep = comment.find_first_of("\t ", start);
        std::string_view f = comment.substr(
            start, sep == std::string_view::npos ? std::string_view::npos : sep - start);
        if (!f.empty()) fields.push_back(f);
        if (sep == std::string_view::npos) break;
        start = sep + 1;
    }
    for (auto f : fields) {
        if (f.starts_with("version:")) {
            auto named = SemVer::parse(f.substr(8));
            // The first version field decides alone; a mismatch does not fall back to the file
            // name. Equality ignores build metadata, so it is compared separately: "1.0.0+a" does
            // not name "1.0.0+b".
            return named && *named == *wanted && named->build == wanted->build;
        }
    }
    // In a file name the version must stand alone: "_0.1.27_", "-0.1.27.exe" and "v0.1.27"
    // name it, "0.1.270", "0.1.27.1" and "0.1.27-beta" do not.
    auto digitOrLetter = [](char c) {
        return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
    };
    auto digit = [](char c) { return c >= '0' && c <= '9'; };
    // Rebuilt from the parsed version, so a leading "v" in the offer does not become part of the
    // search.
    std::string plain = wanted->toString();
    for (auto f : fields) {
        if (!f.starts_with("file:")) continue;
        std::string_view name = f.substr(5);
        // Every occurrence is tried. In "10.1.27_0.1.27.exe" the first hit follows a '1' and is
        // refused, the second follows '_' and counts.
        for (std::size_t at = name.find(plain); at != std::string_view::npos;
             at = name.find(plain, at + 1)) {
            std::size_t end = at + plain.size();
            char before = at == 0 ? '_' : name[at - 1];
            // The "v" must not end a longer word: "_v0.1.27" passes, "dev0.1.27" does not.
            bool vPrefix =
                (before == 'v' || before == 'V') && (at == 1 || !digitOrLetter(name[at - 2]));
            bool startOk = before == '_' || before == '-' || vPrefix;
            // A dash after the version is refused because it could begin a pre-release, so
            // "app-0.1.27-x64.exe" does not name 0.1.27 either.
            bool endOk = end == name.size() || name[end] == '_' ||
                         (name[end] == '.' && (end + 1 == name.size() || !digit(name[end + 1])));
            if (startOk && endOk) return true;
        }
    }
    return false;
}

std::optional<std::string> implausibleRelease(const std::filesystem::path& file,
                                              const PlatformInfo& platform) {
    std::ifstream in(file, std::ios::binary);
    if (!in) return "the download cannot be read";
    char head[4] = {};
    in.read(head, sizeof head);
    // A file shorter than four bytes gives a shorter `magic`, which then fails the header
    // comparison.
    const std::streamsize got = in.gcount();
    if (got == 0) return "the download is empty";
    const std::string_view magic(head, static_cast<std::size_t>(got));
    // The literal is split because "\x7fE" would be read as one longer hex escape.
    if (platform.target == "linux" && magic != std::string_view("\x7f"
                                                                "ELF",
                                                                4))
        return "the download is not a Linux program (no ELF header)";
    if (platform.target == "windows" && magic.substr(0, 2) != "MZ")
        return "the download is not a Windows program (no MZ header)";
    return std::nullopt;
}

void discardRelease(const VerifiedRelease& release) {
    // File system errors are ignored: this also runs in the UpdateService destructor, where an
    // exception would end the program.
    std::error_code ec;
    if (!release.folder.empty()) std::filesystem::remove_all(release.folder, ec);
}

DownloadOutcome downloadAndVerify(const UpdateConfig& config, const UpdateOffer& offer,
                                  const std::function<void(const DownloadEvent&)>& onEvent) {
    DownloadOutcome out;
    // The key and both versions are checked before anything is written or fetched.
    auto key = MinisignPublicKey::parse(config.publicKey, &out.error);
    if (!key) {
        out.error = "update key: " + out.error;
        return out;
    }
    auto running = SemVer::parse(config.currentVersion);
    auto offered = SemVer::parse(offer.version);
    // The offer must be strictly newer, so a manifest cannot cause a downgrade. A different build
    // alone is not newer: "1.0.0+b" is refused over "1.0.0+a".
    if (!running || !offered || !(*offered > *running)) {
        out.error = "offered version is not newer than the running one";
        return out;
    }
    auto folder = makePrivateFolder(config.downloadRoot, out.error);
    if (!folder) return out;
    VerifiedRelease release;
    release.folder = *folder;
    release.file = *folder / downloadName(offer.url);
    // Every failure after the folder exists must return through here, so that the folder is
    // removed. out.release is still empty at that point.
    auto fail = [&](std::string why) {
        discardRelease(release);
        out.error = std::move(why);
        return out;
    };

    int fd = openFresh(release.file);
    if (fd < 0) return fail("cannot create the download file");
    DownloadListener listener;
    listener.started = [&](std::uint64_t length) {
        if (onEvent) onEvent({DownloadEvent::Kind::Started, length});
    };
    listener.progress = [&](std::uint64_t chunk) {
        if (onEvent) onEvent({DownloadEvent::Kind::Progress, chunk});
    };
    HttpResult got = httpDownload(offer.url, fd, config.downloadHttp, listener);
#if defined(_WIN32)
    bool closed = ::_close(fd) == 0;
#else
    // fsync brings out write errors that the system had delayed, such as a full disk.
    bool closed = ::fsync(fd) == 0;
    // close stands on the left so that it runs even when fsync failed.
    closed = (::close(fd) == 0) && closed;
#endif
    // Checked only after closing, because Windows normally cannot delete a file that is still
    // open.
    if (!got.ok) return fail("download failed: " + got.error);
    if (!closed) return fail("cannot write the download");
    if (onEvent) onEvent({DownloadEvent::Kind::Finished, 0});

    SignatureCheck check =
        verifyMinisignFile(*key, release.file, offer.signature, config.downloadHttp.maxBytes);
    if (!check.ok) return fail("signature: " + check.error);
    // A valid signature proves only who signed the file. Without this check an old signed release
    // could be passed off as the offered version.
    if (!trustedCommentNames(check.trustedComment, offer.version))
        return fail("the signed release does not name version " + offer.version);
    if (auto why = implausibleRelease(release.file, config.platform)) return fail(*why);
    release.version = offer.version;
    // Handed over only after every check has passed; from here the caller owns the folder and
    // removes it with discardRelease.
    out.release = std::move(release);
    return out;
}

} // namespace bramble

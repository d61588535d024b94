// bramblecroft-update: the release engineer's checks.
//   bramblecroft-update verify PUBLIC_KEY_FILE FILE SIGNATURE_FILE [--version V]
//     every check the game makes before installing: the minisign signature with the key, the
//     signed trusted comment naming V (when given), and FILE being a plausible program for
//     this platform; prints "accepted" (and the trusted comment) or "refused: {reason}" and
//     exits 0 only when accepted
//   bramblecroft-update check MANIFEST_URL
//     prints the update this build would offer from that manifest, or "none"
//
// Signing a release: the game installs a release only when its signed trusted comment names
// the version the manifest offers, either as a field (minisign -S -t "version:0.1.27" ...) or
// through minisign's default comment when the file name carries the version as a whole token
// ("bramblecroft_0.1.27_amd64.AppImage", "Bramblecroft_0.1.27_x64-setup.exe").
#include "game/base/constants.hpp"
#include "host/update/minisign.hpp"
#include "host/update/updater.hpp"

#include <fstream>
#include <iostream>
#include <optional>
#include <sstream>
#include <string>

namespace {

int usage() {
    std::cerr << "usage: bramblecroft-update verify PUBLIC_KEY_FILE FILE SIGNATURE_FILE "
                 "[--version V]\n"
                 "       bramblecroft-update check MANIFEST_URL\n";
    return 2;
}

bool readText(const char* path, std::string& out) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    std::ostringstream s;
    s << in.rdbuf();
    out = s.str();
    return true;
}

int refused(const std::string& why) {
    std::cout << "refused: " << why << "\n";
    return 1;
}

int verify(const char* keyPath, const char* filePath, const char* sigPath,
           const std::optional<std::string>& version) {
    std::string keyText, sigText;
    if (!readText(keyPath, keyText)) return refused(std::string("cannot read ") + keyPath);
    if (!readText(sigPath, sigText)) return refused(std::string("cannot read ") + sigPath);
    std::string error;
    auto key = bramble::MinisignPublicKey::parse(keyText, &error);
    if (!key) return refused(std::string(keyPath) + ": " + error);
    auto check = bramble::verifyMinisignFile(*key, filePath, sigText);
    if (!check.ok) return refused("signature does not verify: " + check.error);
    if (version && !bramble::trustedCommentNames(check.trustedComment, *version))
        return refused("the signed release does not name version " + *version);
    if (auto why = bramble::implausibleRelease(filePath, bramble::PlatformInfo::running()))
        return refused(*why);
    std::cout << "accepted (key " << key->keyIdHex() << ")\n"
              << "trusted comment: " << check.trustedComment << "\n";
    return 0;
}

int check(const char* url) {
    bramble::UpdateConfig config;
    config.endpoints.emplace_back(url);
    config.currentVersion = std::string(bramble::APP_VERSION);
    auto out = bramble::checkForUpdate(config);
    if (!out.offer) {
        if (!out.error.empty()) {
            std::cerr << "check failed: " << out.error << "\n";
            return 1;
        }
        std::cout << "none (running " << config.currentVersion << ", platform "
                  << config.platform.targetKey() << ")\n";
        return 0;
    }
    const auto& o = *out.offer;
    std::cout << "update " << o.currentVersion << " -> " << o.version << "\n"
              << "platform: " << config.platform.targetKey() << "\n"
              << "url: " << o.url << "\n";
    if (!o.date.empty()) std::cout << "date: " << o.date << "\n";
    if (!o.body.empty()) std::cout << "notes: " << o.body << "\n";
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 2) return usage();
    std::string command = argv[1];
    if (command == "verify" && argc == 5) return verify(argv[2], argv[3], argv[4], std::nullopt);
    if (command == "verify" && argc == 7 && std::string(argv[5]) == "--version")
        return verify(argv[2], argv[3], argv[4], std::string(argv[6]));
    if (command == "check" && argc == 3) return check(argv[2]);
    return usage();
}

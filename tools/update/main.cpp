// bramblecroft-update: the release engineer's checks.
//   bramblecroft-update verify PUBLIC_KEY_FILE FILE SIGNATURE_FILE
//     exits 0 only when FILE's minisign signature verifies with the key (and prints the
//     signed trusted comment)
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
#include <sstream>
#include <string>

namespace {

int usage() {
    std::cerr << "usage: bramblecroft-update verify PUBLIC_KEY_FILE FILE SIGNATURE_FILE\n"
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

int verify(const char* keyPath, const char* filePath, const char* sigPath) {
    std::string keyText, sigText;
    if (!readText(keyPath, keyText)) {
        std::cerr << "cannot read " << keyPath << "\n";
        return 1;
    }
    if (!readText(sigPath, sigText)) {
        std::cerr << "cannot read " << sigPath << "\n";
        return 1;
    }
    std::string error;
    auto key = bramble::MinisignPublicKey::parse(keyText, &error);
    if (!key) {
        std::cerr << keyPath << ": " << error << "\n";
        return 1;
    }
    auto check = bramble::verifyMinisignFile(*key, filePath, sigText);
    if (!check.ok) {
        std::cerr << "signature does not verify: " << check.error << "\n";
        return 1;
    }
    std::cout << "signature verifies (key " << key->keyIdHex() << ")\n"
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
    if (command == "verify" && argc == 5) return verify(argv[2], argv[3], argv[4]);
    if (command == "check" && argc == 3) return check(argv[2]);
    return usage();
}

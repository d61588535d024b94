// A release on a local server: a manifest at /updates/latest.json naming an installer at
// /dl/..., signed with a fresh test key, and an update configuration that points at it with
// plain HTTP allowed (tests only) and short time-outs.
#pragma once

#include "host/update/updater.hpp"
#include "local_http_server.hpp"
#include "test_signer.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>

namespace bramble::test {

const PlatformInfo TEST_PLATFORM{"linux", "x86_64", "appimage"};

class UpdateFixture : public ::testing::Test {
  protected:
    void SetUp() override {
        key = TestKey::generate();
        std::string pattern =
            (std::filesystem::temp_directory_path() / "bramble-update-test-XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        scratch = pattern;
    }
    void TearDown() override {
        std::error_code ec;
        std::filesystem::remove_all(scratch, ec);
    }

    // Publishes a release: the installer bytes and a manifest whose signature is sigText
    // (Base64-encoded, as manifests carry it).
    void publish(const std::string& version, const std::string& installer,
                 const std::string& sigText, const std::string& targetKey = "linux-x86_64") {
        std::string path = "/dl/bramblecroft_" + version + "_amd64.AppImage";
        server.route(path, HttpReply{200, installer, {}, false});
        nlohmann::json manifest = {
            {"version", version},
            {"notes", "New crops"},
            {"pub_date", "2026-05-01T10:00:00Z"},
            {"platforms",
             {{targetKey,
               {{"url", server.url(path)}, {"signature", encodeBase64(bytes(sigText))}}}}}};
        server.route("/updates/latest.json", HttpReply{200, manifest.dump(), {}, false});
    }
    // A release signed properly for what it is.
    void publishSigned(const std::string& version, const std::string& installer) {
        publish(version, installer,
                key.sign(installer,
                         "timestamp:1700000000\tfile:bramblecroft_" + version + "_amd64.AppImage"));
    }

    UpdateConfig config(const std::string& running = "0.1.26") {
        UpdateConfig c;
        c.endpoints = {server.url("/updates/latest.json")};
        c.publicKey = encodeBase64(bytes(key.publicKeyFile()));
        c.currentVersion = running;
        c.platform = TEST_PLATFORM;
        c.downloadRoot = scratch;
        c.manifestHttp.totalTimeoutMs = 2000;
        c.downloadHttp.totalTimeoutMs = 2000;
        c.allowPlainHttpForTests();
        return c;
    }

    // Download folders left behind in the scratch folder.
    int leftoverDownloads() const {
        int n = 0;
        for (const auto& e : std::filesystem::directory_iterator(scratch))
            if (e.path().filename().string().starts_with("bramblecroft-update-")) ++n;
        return n;
    }

    LocalHttpServer server;
    TestKey key;
    std::filesystem::path scratch;
    const std::string installer = std::string("\x7f"
                                              "ELF") +
                                  std::string(300000, '\x7f') + "new version";
};

} // namespace bramble::test

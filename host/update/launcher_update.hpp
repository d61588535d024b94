// Ties the Play button's update states to the update service: asks for a check when the
// launcher shows, starts the download on the update click, and on the main thread, once the
// release is verified, saves the farm, installs and restarts. The launcher calls pump() every
// frame and reads button().
#pragma once

#include "host/update/installer.hpp"
#include "host/update/update_flow.hpp"
#include "host/update/update_service.hpp"

#include <functional>

namespace bramble {

class LauncherUpdate {
  public:
    // saveFarm: writes the running farm and says whether that worked; the installer does not
    // start when it did not.
    LauncherUpdate(UpdateService& service, Installer& installer, std::function<bool()> saveFarm)
        : service_(service), installer_(installer), saveFarm_(std::move(saveFarm)) {}

    // The launcher's Play button is shown: look for a newer release (when updates are set up).
    void launcherShown();
    PlayButton button() const { return flow_.button(); }
    const UpdateFlow& flow() const { return flow_; }
    // The button was clicked: Play means start the game as usual.
    UpdateFlow::ClickResult click();
    // Main thread, once a frame: applies what the update worker reported.
    void pump();

  private:
    void installAndRestart(const VerifiedRelease& release);

    UpdateService& service_;
    Installer& installer_;
    std::function<bool()> saveFarm_;
    UpdateFlow flow_;
};

} // namespace bramble

// The launcher's update flow on the main thread.
#include "host/update/launcher_update.hpp"

namespace bramble {

void LauncherUpdate::launcherShown() {
    if (flow_.state() != UpdateFlow::State::Updating) service_.requestCheck();
}

UpdateFlow::ClickResult LauncherUpdate::click() {
    auto result = flow_.click();
    if (result == UpdateFlow::ClickResult::StartUpdate) service_.requestDownload(*flow_.offer());
    return result;
}

void LauncherUpdate::pump() {
    for (UpdateMessage& m : service_.drain()) {
        switch (m.kind) {
        case UpdateMessage::Kind::CheckDone:
            flow_.checkFinished(std::move(m.offer));
            break;
        case UpdateMessage::Kind::DownloadStarted:
            flow_.downloadStarted(m.length);
            break;
        case UpdateMessage::Kind::DownloadProgress:
            flow_.downloadProgress(m.length);
            break;
        case UpdateMessage::Kind::DownloadFinished:
            break;
        case UpdateMessage::Kind::Verified:
            if (flow_.state() == UpdateFlow::State::Updating) {
                installAndRestart(*m.release);
            } else {
                discardRelease(*m.release);
            }
            break;
        case UpdateMessage::Kind::Failed:
            // A failed check leaves the button alone; a failed download ends the update.
            if (flow_.state() == UpdateFlow::State::Updating) flow_.failed(m.error);
            break;
        }
    }
}

void LauncherUpdate::installAndRestart(const VerifiedRelease& release) {
    // The farm is written before anything replaces the program, so an install that ends the
    // process loses nothing.
    if (saveFarm_ && !saveFarm_()) {
        discardRelease(release);
        flow_.failed("the farm could not be saved");
        return;
    }
    std::string error;
    if (!installer_.install(release, error)) {
        discardRelease(release);
        flow_.failed("install failed: " + error);
        return;
    }
    if (!installer_.restart(error)) flow_.failed("restart failed: " + error);
}

} // namespace bramble

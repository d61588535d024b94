// Single instance on Windows: the named mutex "<app id>-sim" marks the running copy, which owns
// a hidden message-only window "<app id>-siw" (class "<app id>-sic"). A later start finds the
// mutex, sends its note to that window with WM_COPYDATA and lets the running copy take the
// foreground. The note is read with the same defensive parser as on Linux.
#ifdef _WIN32

#include "host/platform/single_instance.hpp"

#include <thread>
#include <utility>

#ifndef NOMINMAX
#define NOMINMAX
#endif
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>

namespace bramble {
namespace {

// The named mutex decides which part this start plays: acquire creates it, then either listens
// behind a hidden window or, when the name already exists, looks for that window and sends it the
// encoded note. Received notes arrive in windowProc, which parses them and sets the flag and the
// latest note for the game to pick up later. The window keeps a raw pointer to its Impl, which
// stays valid when a SingleInstance is moved because the Impl sits on the heap. The guard has to
// be acquired, polled and destroyed on one thread, since Windows ties a window to the thread that
// made it.
constexpr ULONG_PTR HANDOVER_TAG = 0x49534342; // "BCSI"

std::wstring widen(std::string_view text) {
    // MultiByteToWideChar treats a length of zero as an error, so empty text is answered here.
    if (text.empty()) return {};
    // The first call only measures. With an explicit length no terminator is counted, so "ab-sic"
    // gives n = 6 and the second call fills exactly those six characters.
    const int n =
        MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
    std::wstring out(static_cast<std::size_t>(n), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), out.data(), n);
    return out;
}

} // namespace

struct SingleInstance::Impl {
    Role role = Role::Unguarded;
    std::string note;
    Options options;
    HANDLE mutex = nullptr;
    HWND window = nullptr;
    HINSTANCE module = GetModuleHandleW(nullptr);
    // After acquire, a non-empty name means this copy registered the class; paths that did not
    // register it clear the name so that the destructor leaves the class alone.
    std::wstring className;
    bool focusRequested = false;
    std::optional<Handover> last;

    ~Impl() {
        // The window goes before its class, because a class cannot be unregistered while a window
        // of it exists. The mutex goes last, so later starts still see it for as long as the
        // window can take notes.
        if (window) DestroyWindow(window);
        if (!className.empty()) UnregisterClassW(className.c_str(), module);
        if (mutex) CloseHandle(mutex);
    }

    static LRESULT CALLBACK windowProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
        if (msg != WM_COPYDATA) return DefWindowProcW(hwnd, msg, wp, lp);
        auto* self = reinterpret_cast<Impl*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
        const auto* data = reinterpret_cast<const COPYDATASTRUCT*>(lp);
        // self is null for a message that arrives before listen has stored the pointer. The size
        // cap is checked before any byte is parsed, and FALSE tells the sender that the note was
        // refused.
        if (!self || !data || data->dwData != HANDOVER_TAG || !data->lpData ||
            data->cbData > HANDOVER_MAX_BYTES)
            return FALSE;
        auto h = parseHandover(std::span<const std::uint8_t>(
            static_cast<const std::uint8_t*>(data->lpData), data->cbData));
        if (!h) return FALSE;
        self->focusRequested = true;
        // The system's buffer is valid only during this call, but the parsed strings own their
        // bytes, so the note can be kept. A newer note replaces an older one.
        self->last = std::move(*h);
        return TRUE;
    }

    void listen(const std::wstring& title) {
        WNDCLASSEXW wc{};
        wc.cbSize = sizeof wc;
        wc.lpfnWndProc = &Impl::windowProc;
        wc.hInstance = module;
        wc.lpszClassName = className.c_str();
        if (!RegisterClassExW(&wc)) {
            className.clear();
            role = Role::Unguarded;
            note = "cannot register the single-instance window class";
            return;
        }
        window = CreateWindowExW(0, className.c_str(), title.c_str(), 0, 0, 0, 0, 0, HWND_MESSAGE,
                                 nullptr, module, nullptr);
        // The class name stays set here, so the destructor still unregisters the class.
        if (!window) {
            role = Role::Unguarded;
            note = "cannot create the single-instance window";
            return;
        }
        SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
        role = Role::Primary;
    }

    void handOver(const std::wstring& title, std::vector<std::uint8_t> message) {
        // The deadline is tested after a lookup, so even a wait of zero looks once. The default
        // 1500 ms with pauses of 25 ms allows roughly 60 lookups.
        const auto deadline = std::chrono::steady_clock::now() + options.connectWait;
        for (;;) {
            // Message-only windows are found only under HWND_MESSAGE.
            if (HWND target =
                    FindWindowExW(HWND_MESSAGE, nullptr, className.c_str(), title.c_str())) {
                DWORD pid = 0;
                GetWindowThreadProcessId(target, &pid);
                AllowSetForegroundWindow(pid); // so its SDL_RaiseWindow may take the foreground
                COPYDATASTRUCT data{HANDOVER_TAG, static_cast<DWORD>(message.size()),
                                    message.data()};
                // Starting at zero makes a timed-out send read the same as a refusal. The role
                // becomes Secondary in both cases; only the note differs.
                DWORD_PTR result = 0;
                SendMessageTimeoutW(target, WM_COPYDATA, 0, reinterpret_cast<LPARAM>(&data),
                                    SMTO_ABORTIFHUNG | SMTO_BLOCK, 2000, &result);
                role = Role::Secondary;
                note = result ? "handed over to the running copy"
                              : "the running copy did not take the note";
                className.clear(); // not ours to unregister
                return;
            }
            if (std::chrono::steady_clock::now() >= deadline) break;
            std::this_thread::sleep_for(std::chrono::milliseconds(25));
        }
        className.clear();
        role = Role::Secondary;
        note = "another copy is running but does not answer";
    }
};

SingleInstance SingleInstance::acquire(std::string_view appId, std::span<const std::string> args,
                                       std::string_view cwd, const Options& options) {
    auto impl = std::make_unique<Impl>();
    impl->options = options;
    const std::string id(appId);
    impl->className = widen(id + "-sic");
    const std::wstring title = widen(id + "-siw");
    // Ownership is not requested, because the mere existence of the name is the signal. The handle
    // is kept in the Impl so that the name lives as long as the guard.
    impl->mutex = CreateMutexW(nullptr, FALSE, widen(id + "-sim").c_str());
    if (!impl->mutex) {
        // The role needs no change, as a new Impl starts out Unguarded.
        impl->className.clear();
        impl->note = "cannot create the single-instance mutex";
    } else if (GetLastError() == ERROR_ALREADY_EXISTS) {
        impl->handOver(title, encodeHandover({{args.begin(), args.end()}, std::string(cwd)}));
    } else {
        impl->listen(title);
    }
    return SingleInstance(std::move(impl));
}

SingleInstance::SingleInstance(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
SingleInstance::SingleInstance(SingleInstance&&) noexcept = default;
SingleInstance& SingleInstance::operator=(SingleInstance&&) noexcept = default;
SingleInstance::~SingleInstance() = default;

SingleInstance::Role SingleInstance::role() const {
    return impl_->role;
}
const std::string& SingleInstance::note() const {
    return impl_->note;
}
std::optional<Handover> SingleInstance::lastHandover() const {
    return impl_->last;
}
bool SingleInstance::takeFocusRequest() {
    // Reading and clearing in one step folds several notes into one request: three notes between
    // two calls give true once, then false.
    return std::exchange(impl_->focusRequested, false);
}
std::string SingleInstance::socketPath() const {
    return {};
}

// WM_COPYDATA is a sent message: it is delivered whenever this thread looks at its queue (SDL's
// event pump does). Polling here as well keeps the guard working before the window exists.
void SingleInstance::poll() {
    // Only a copy that got through listen has a window, so for the other roles this does nothing.
    if (!impl_->window) return;
    MSG msg;
    while (PeekMessageW(&msg, impl_->window, 0, 0, PM_REMOVE)) DispatchMessageW(&msg);
}

} // namespace bramble

#endif

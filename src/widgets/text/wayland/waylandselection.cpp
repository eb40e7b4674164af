// SPDX-License-Identifier: MIT
#include "waylandselection.h"

#include "datacontrolinterfaces.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QMimeData>
#include <QTimerEvent>
#include <QUrl>
#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <fcntl.h>
#include <map>
#include <new>
#include <unistd.h>
#include <wayland-client.h>

namespace tavendro {

namespace {

constexpr qsizetype kRead = 64 * 1024; // bytes asked of the pipe at once
constexpr qsizetype kSlice = 1024 * 1024; // bytes taken from the pipe before the window goes on
constexpr qint64 kRawCopies = 3; // a list of URLs: its bytes, the toolkit's copy, the string

const QString kUtf8Text = QStringLiteral("text/plain;charset=utf-8");
const QString kPlainText = QStringLiteral("text/plain");
const QString kUriList = QStringLiteral("text/uri-list");
const QString kMozUrl = QStringLiteral("text/x-moz-url");

// The seat's selections as a data-control client sees them, on a connection of the program's own
// that the event loop reads; made on first use, and kept while the program runs.
class DataControl : public QObject {
public:
    static DataControl* instance();

    ~DataControl() override;

    zwlr_data_control_offer_v1* offer(QClipboard::Mode mode) const
    {
        return mode == QClipboard::Clipboard ? m_clipboard
            : mode == QClipboard::Selection  ? m_primary
                                             : nullptr;
    }
    QStringList mimeTypes(zwlr_data_control_offer_v1* offer) const
    {
        const auto found = m_offers.find(offer);
        return found == m_offers.end() ? QStringList() : found->second;
    }
    bool reads(QClipboard::Mode mode) const
    {
        return m_device
            && (mode == QClipboard::Clipboard
                || (mode == QClipboard::Selection
                    && (m_standard || zwlr_data_control_manager_v1_get_version(m_manager) >= 2)));
    }
    // Up to date with the compositor: a selection another program took just now, whose news
    // came after the key that pastes, is the one read. Waits for the compositor alone.
    void sync() { wl_display_roundtrip(m_display); }
    // Asks offer's sender to write mimeType into fd; fd stays the caller's.
    void receive(zwlr_data_control_offer_v1* offer, const QString& mimeType, int fd);

private:
    DataControl() = default;
    bool connect();
    void dispatch();
    void replace(zwlr_data_control_offer_v1*& held, zwlr_data_control_offer_v1* offer);

    static void global(void* data, wl_registry* registry, std::uint32_t name, const char* interface,
        std::uint32_t version);
    static void globalRemove(void*, wl_registry*, std::uint32_t) { }
    static void dataOffer(
        void* data, zwlr_data_control_device_v1*, zwlr_data_control_offer_v1* offer);
    static void selection(
        void* data, zwlr_data_control_device_v1*, zwlr_data_control_offer_v1* offer);
    static void finished(void* data, zwlr_data_control_device_v1*);
    static void primarySelection(
        void* data, zwlr_data_control_device_v1*, zwlr_data_control_offer_v1* offer);
    static void offerMimeType(void* data, zwlr_data_control_offer_v1* offer, const char* mimeType);

    static constexpr wl_registry_listener kRegistry { &global, &globalRemove };
    static constexpr zwlr_data_control_device_v1_listener kDevice { &dataOffer, &selection,
        &finished, &primarySelection };
    static constexpr zwlr_data_control_offer_v1_listener kOffer { &offerMimeType };

    wl_display* m_display = nullptr;
    wl_registry* m_registry = nullptr;
    wl_seat* m_seat = nullptr;
    zwlr_data_control_manager_v1* m_manager = nullptr;
    bool m_standard = false; // ext_data_control_v1, whose first version has the primary selection
    zwlr_data_control_device_v1* m_device = nullptr;
    std::unique_ptr<QSocketNotifier> m_notifier;
    std::map<zwlr_data_control_offer_v1*, QStringList> m_offers;
    zwlr_data_control_offer_v1* m_clipboard = nullptr;
    zwlr_data_control_offer_v1* m_primary = nullptr;
};

DataControl* DataControl::instance()
{
    // Decided once: a compositor does not start offering the protocol later.
    static DataControl* const control = []() -> DataControl* {
        if (!QGuiApplication::platformName().startsWith(QLatin1String("wayland")))
            return nullptr;
        auto* made = new DataControl;
        if (!made->connect()) {
            delete made;
            return nullptr;
        }
        made->setParent(QCoreApplication::instance());
        return made;
    }();
    return control;
}

// A connection of its own: the toolkit's reads the toolkit's queue in a loop of its own, and the
// data-control device needs no window, focus or serial of the toolkit's. The two round trips wait
// for the compositor alone, never for another program.
bool DataControl::connect()
{
    m_display = wl_display_connect(nullptr);
    if (!m_display)
        return false;
    m_registry = wl_display_get_registry(m_display);
    wl_registry_add_listener(m_registry, &kRegistry, this);
    if (wl_display_roundtrip(m_display) < 0 || !m_manager || !m_seat)
        return false;
    m_device = zwlr_data_control_manager_v1_get_data_device(m_manager, m_seat);
    zwlr_data_control_device_v1_add_listener(m_device, &kDevice, this);
    // The device tells the selections as they are now.
    if (wl_display_roundtrip(m_display) < 0)
        return false;
    m_notifier
        = std::make_unique<QSocketNotifier>(wl_display_get_fd(m_display), QSocketNotifier::Read);
    QObject::connect(m_notifier.get(), &QSocketNotifier::activated, this, &DataControl::dispatch);
    return true;
}

DataControl::~DataControl()
{
    m_notifier.reset();
    for (const auto& [offer, types] : m_offers)
        zwlr_data_control_offer_v1_destroy(offer);
    if (m_device)
        zwlr_data_control_device_v1_destroy(m_device);
    if (m_manager)
        zwlr_data_control_manager_v1_destroy(m_manager);
    if (m_seat)
        wl_seat_destroy(m_seat);
    if (m_registry)
        wl_registry_destroy(m_registry);
    if (m_display)
        wl_display_disconnect(m_display);
}

void DataControl::dispatch()
{
    while (wl_display_prepare_read(m_display) != 0)
        wl_display_dispatch_pending(m_display);
    if (wl_display_read_events(m_display) < 0) {
        // The compositor is gone: nothing more is read from it.
        m_notifier->setEnabled(false);
        return;
    }
    wl_display_dispatch_pending(m_display);
    wl_display_flush(m_display);
}

void DataControl::receive(zwlr_data_control_offer_v1* offer, const QString& mimeType, int fd)
{
    zwlr_data_control_offer_v1_receive(offer, mimeType.toUtf8().constData(), fd);
    wl_display_flush(m_display);
}

void DataControl::replace(zwlr_data_control_offer_v1*& held, zwlr_data_control_offer_v1* offer)
{
    if (held && held != offer) {
        m_offers.erase(held);
        zwlr_data_control_offer_v1_destroy(held);
    }
    held = offer;
}

void DataControl::global(void* data, wl_registry* registry, std::uint32_t name,
    const char* interface, std::uint32_t version)
{
    auto* control = static_cast<DataControl*>(data);
    if (std::strcmp(interface, extDataControlManagerInterface()->name) == 0) {
        // The standard form, where offered, before wlroots'.
        if (control->m_manager && !control->m_standard)
            zwlr_data_control_manager_v1_destroy(control->m_manager);
        if (!control->m_standard) {
            control->m_manager = static_cast<zwlr_data_control_manager_v1*>(
                wl_registry_bind(registry, name, extDataControlManagerInterface(), 1));
            control->m_standard = true;
        }
    } else if (std::strcmp(interface, zwlr_data_control_manager_v1_interface.name) == 0
        && !control->m_manager) {
        // Version 2 brings the primary selection.
        control->m_manager = static_cast<zwlr_data_control_manager_v1*>(wl_registry_bind(
            registry, name, &zwlr_data_control_manager_v1_interface, std::min(version, 2u)));
    } else if (std::strcmp(interface, wl_seat_interface.name) == 0 && !control->m_seat) {
        control->m_seat
            = static_cast<wl_seat*>(wl_registry_bind(registry, name, &wl_seat_interface, 1));
    }
}

void DataControl::dataOffer(
    void* data, zwlr_data_control_device_v1*, zwlr_data_control_offer_v1* offer)
{
    auto* control = static_cast<DataControl*>(data);
    control->m_offers[offer];
    zwlr_data_control_offer_v1_add_listener(offer, &kOffer, control);
}

void DataControl::offerMimeType(void* data, zwlr_data_control_offer_v1* offer, const char* mimeType)
{
    auto* control = static_cast<DataControl*>(data);
    control->m_offers[offer].append(QString::fromUtf8(mimeType));
}

void DataControl::selection(
    void* data, zwlr_data_control_device_v1*, zwlr_data_control_offer_v1* offer)
{
    auto* control = static_cast<DataControl*>(data);
    control->replace(control->m_clipboard, offer);
}

void DataControl::primarySelection(
    void* data, zwlr_data_control_device_v1*, zwlr_data_control_offer_v1* offer)
{
    auto* control = static_cast<DataControl*>(data);
    control->replace(control->m_primary, offer);
}

// The seat went: no selection is read from it any more.
void DataControl::finished(void* data, zwlr_data_control_device_v1* device)
{
    auto* control = static_cast<DataControl*>(data);
    control->replace(control->m_clipboard, nullptr);
    control->replace(control->m_primary, nullptr);
    zwlr_data_control_device_v1_destroy(device);
    control->m_device = nullptr;
}

} // namespace

bool waylandSelectionReadable(QClipboard::Mode mode)
{
    const DataControl* control = DataControl::instance();
    return control && control->reads(mode);
}

WaylandSelectionRead::WaylandSelectionRead(QClipboard::Mode mode, Done done, QObject* parent)
    : SelectionRead(parent)
    , m_done(std::move(done))
{
    m_running = true;
    if (!start(mode)) {
        // Reported from the event loop, as every other end, so the caller's state is settled.
        QMetaObject::invokeMethod(this, [this] { finish(ReadEnd::Refused); }, Qt::QueuedConnection);
    }
}

WaylandSelectionRead::~WaylandSelectionRead()
{
    close();
}

bool WaylandSelectionRead::start(QClipboard::Mode mode)
{
    DataControl* control = DataControl::instance();
    if (!control || !control->reads(mode))
        return false;
    control->sync();
    zwlr_data_control_offer_v1* offer = control->offer(mode);
    if (!offer)
        return false;
    // The toolkit's order: its text, then the URLs it would make text of.
    const QStringList offered = control->mimeTypes(offer);
    for (const QString& type : { kUtf8Text, kPlainText, kUriList, kMozUrl }) {
        if (offered.contains(type)) {
            m_mimeType = type;
            break;
        }
    }
    if (m_mimeType.isEmpty())
        return false;
    int fds[2];
    if (pipe2(fds, O_CLOEXEC) != 0)
        return false;
    // Only our end is non-blocking: the sender writes to its own as it likes.
    fcntl(fds[0], F_SETFL, fcntl(fds[0], F_GETFL) | O_NONBLOCK);
    control->receive(offer, m_mimeType, fds[1]);
    ::close(fds[1]);
    m_fd = fds[0];
    m_bound = textReadBound();
    if (m_mimeType == kUtf8Text || m_mimeType == kPlainText)
        m_intake.emplace(TextIntake::Encoding::Utf8);
    m_notifier = std::make_unique<QSocketNotifier>(m_fd, QSocketNotifier::Read);
    connect(m_notifier.get(), &QSocketNotifier::activated, this, &WaylandSelectionRead::readSlice);
    m_deadline.start(int(textReadLimits().patience.count()), this);
    return true;
}

// As much as the pipe has, up to a slice: then the window goes on, and the rest comes on the
// next turn of the event loop.
void WaylandSelectionRead::readSlice()
{
    if (!m_running)
        return;
    char buffer[kRead];
    for (qsizetype taken = 0; taken < kSlice;) {
        const ssize_t count = ::read(m_fd, buffer, sizeof buffer);
        if (count == 0) {
            finish(ReadEnd::Text);
            return;
        }
        if (count < 0) {
            if (errno == EINTR)
                continue;
            if (errno != EAGAIN)
                finish(ReadEnd::NoAnswer);
            return;
        }
        taken += count;
        m_deadline.start(int(textReadLimits().patience.count()), this);
        const QByteArrayView bytes(buffer, count);
        if (m_intake) {
            const bool kept = m_intake->append(bytes);
            m_bound = m_intake->bound();
            if (!kept) {
                finish(ReadEnd::TooLarge);
                return;
            }
        } else if (!appendRaw(m_raw, bytes, m_bound)) {
            finish(ReadEnd::TooLarge);
            return;
        }
    }
}

// The text the toolkit makes of a list of URLs: text/x-moz-url is UTF-16 pairs of a URL and its
// title, of which the toolkit keeps the URLs.
QString WaylandSelectionRead::urlText() const
{
    QMimeData data;
    if (m_mimeType == kUriList) {
        data.setData(kUriList, m_raw);
        return data.text();
    }
    QList<QUrl> urls;
    const QString text = QString::fromUtf16(
        reinterpret_cast<const char16_t*>(m_raw.constData()), m_raw.size() / 2);
    const auto lines = QStringView(text).split(u'\n');
    for (qsizetype i = 0; i < lines.size(); i += 2) {
        const QUrl url(lines.at(i).trimmed().toString());
        if (url.isValid())
            urls.append(url);
    }
    data.setUrls(urls);
    return data.text();
}

void WaylandSelectionRead::timerEvent(QTimerEvent* event)
{
    if (event->timerId() == m_deadline.timerId())
        finish(ReadEnd::NoAnswer);
    else
        QObject::timerEvent(event);
}

void WaylandSelectionRead::finish(ReadEnd end)
{
    if (!m_running)
        return;
    TextBuffer text;
    if (end == ReadEnd::Text && m_intake) {
        text = m_intake->take();
    } else if (end == ReadEnd::Text) {
        try {
            text = TextBuffer(urlText());
        } catch (const std::bad_alloc&) {
            m_bound.byMemory = true;
            end = ReadEnd::TooLarge;
        }
    }
    close();
    m_intake.reset();
    m_raw = QByteArray();
    if (Done done = std::move(m_done))
        done(end, std::move(text));
}

void WaylandSelectionRead::cancel()
{
    close();
    m_done = nullptr;
}

// Closing our end tells the sender, at its next write, that nobody reads any more.
void WaylandSelectionRead::close()
{
    m_running = false;
    m_deadline.stop();
    m_notifier.reset();
    if (m_fd >= 0) {
        ::close(m_fd);
        m_fd = -1;
    }
}

} // namespace tavendro

// SPDX-License-Identifier: MIT
#include "colourscheme.h"

#include <QApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusVariant>
#include <QGuiApplication>
#include <QObject>
#include <QStyle>
#include <QStyleHints>
#include <algorithm>
#include <initializer_list>
#include <optional>

using namespace Qt::StringLiterals;

namespace tavendro {

#if TAVENDRO_QT_HAS_COLOUR_SCHEME

QPalette fusionPalette(Qt::ColorScheme scheme)
{
    const bool dark = scheme == Qt::ColorScheme::Dark;
    const QColor windowText = dark ? QColor(240, 240, 240) : QColor(Qt::black);
    const QColor window = dark ? QColor(50, 50, 50) : QColor(239, 239, 239);
    const QColor light = window.lighter(150);
    const QColor mid = window.darker(130);
    const QColor midLight = mid.lighter(110);
    const QColor base = dark ? window.darker(140) : QColor(Qt::white);
    const QColor darkShade = window.darker(150);
    const QColor darkDisabled = QColor(209, 209, 209).darker(110);
    const QColor text = dark ? windowText : QColor(Qt::black);
    const QColor highlight(48, 140, 198);
    const QColor highlightedText = dark ? windowText : QColor(Qt::white);
    const QColor disabledText = dark ? QColor(130, 130, 130) : QColor(190, 190, 190);
    const QColor shadow = darkShade.darker(135);
    const QColor disabledHighlight(145, 145, 145);
    QColor placeholder = text;
    placeholder.setAlpha(128);

    QPalette palette(windowText, window, light, darkShade, mid, text, base);
    palette.setBrush(QPalette::Midlight, midLight);
    palette.setBrush(QPalette::Button, window);
    palette.setBrush(QPalette::Shadow, shadow);
    palette.setBrush(QPalette::HighlightedText, highlightedText);

    palette.setBrush(QPalette::Disabled, QPalette::Text, disabledText);
    palette.setBrush(QPalette::Disabled, QPalette::WindowText, disabledText);
    palette.setBrush(QPalette::Disabled, QPalette::ButtonText, disabledText);
    palette.setBrush(QPalette::Disabled, QPalette::Base, window);
    palette.setBrush(QPalette::Disabled, QPalette::Dark, darkDisabled);
    palette.setBrush(QPalette::Disabled, QPalette::Shadow, shadow.lighter(150));

    palette.setBrush(QPalette::Active, QPalette::Highlight, highlight);
    palette.setBrush(QPalette::Inactive, QPalette::Highlight, highlight);
    palette.setBrush(QPalette::Disabled, QPalette::Highlight, disabledHighlight);
    // Qt 6.5's Fusion palette has no accent role.
#if TAVENDRO_QT_HAS_ACCENT_ROLE
    palette.setBrush(QPalette::Active, QPalette::Accent, highlight);
    palette.setBrush(QPalette::Inactive, QPalette::Accent, highlight);
    palette.setBrush(QPalette::Disabled, QPalette::Accent, disabledHighlight);
#endif

    palette.setBrush(QPalette::PlaceholderText, placeholder);
    if (dark)
        palette.setBrush(QPalette::Link, highlight);
    return palette;
}

namespace {

bool isDark(const QPalette& palette)
{
    return palette.color(QPalette::Window).lightness()
        < palette.color(QPalette::WindowText).lightness();
}

// The palette set here for the last switch, so that the next one starts again from Qt's.
std::optional<QPalette>& ownPalette()
{
    static std::optional<QPalette> palette;
    return palette;
}

// Whether the palette is the one a theme without a palette of its own made for a dark start.
bool isFusionDark(const QPalette& palette)
{
    const QPalette fusion = fusionPalette(Qt::ColorScheme::Dark);
    return std::ranges::all_of(std::initializer_list { QPalette::Window, QPalette::WindowText,
                                   QPalette::Base, QPalette::Button },
        [&](QPalette::ColorRole role) { return palette.color(role) == fusion.color(role); });
}

// Qt has updated its palette from the platform theme by the time this runs. Where that palette
// already is of the new scheme, the theme has one of its own and it stays; otherwise the style
// gets Fusion's for the scheme, as a start in that scheme would have given it. No preference
// (GNOME's light, 'default') starts in the theme's palette, which for a theme without one is
// Fusion's light: the dark one made for a start in dark does not stay. A palette set through
// the application's palette reaches every widget as a palette change, which repaints the panel,
// banner, boxes and buttons; the colours set on the panel and the banner are their own and stay.
void applyColourScheme(Qt::ColorScheme scheme)
{
    auto& own = ownPalette();
    if (own && QGuiApplication::palette() == *own
        && QCoreApplication::testAttribute(Qt::AA_SetPalette)) {
        own.reset();
        QApplication::setPalette(QPalette());
    }
    if (scheme == Qt::ColorScheme::Unknown) {
        if (!isFusionDark(QGuiApplication::palette()))
            return;
        scheme = Qt::ColorScheme::Light;
    }
    if (isDark(QGuiApplication::palette()) == (scheme == Qt::ColorScheme::Dark))
        return;
    QPalette palette = fusionPalette(scheme);
    QApplication::style()->polish(palette);
    QApplication::setPalette(palette);
    own = QGuiApplication::palette();
}

// The desktop portal's colour scheme, read by the program itself for where Qt reports none
// although the desktop has one: Qt's GNOME theme (6.8, not 6.11) takes the scheme from the GTK
// theme's name only, so on GNOME its Dark Style switch reached the program neither at start nor
// while it ran. Where Qt reports a scheme, Qt's is followed.
class SchemeFollower : public QObject {
    Q_OBJECT

public:
    explicit SchemeFollower(QObject* parent)
        : QObject(parent)
    {
        QDBusConnection bus = QDBusConnection::sessionBus();
        if (!bus.isConnected())
            return;
        bus.connect(kPortal, kPath, kSettings, u"SettingChanged"_s, this,
            SLOT(settingChanged(QString, QString, QDBusVariant)));
        QDBusMessage read = QDBusMessage::createMethodCall(kPortal, kPath, kSettings, u"Read"_s);
        read << kNamespace << kKey;
        // Not waited for: the reply comes before the window has long been shown, and a desktop
        // without a portal answers at once.
        auto* watcher = new QDBusPendingCallWatcher(bus.asyncCall(read), this);
        connect(watcher, &QDBusPendingCallWatcher::finished, this,
            [this](QDBusPendingCallWatcher* call) {
                const QDBusMessage reply = call->reply();
                if (reply.type() == QDBusMessage::ReplyMessage && !reply.arguments().isEmpty())
                    portalSchemeIs(reply.arguments().constFirst());
                call->deleteLater();
            });
    }

    // The scheme to follow: Qt's, or where Qt reports none, the portal's.
    Qt::ColorScheme scheme(Qt::ColorScheme reportedByQt) const
    {
        return reportedByQt != Qt::ColorScheme::Unknown ? reportedByQt : m_portal;
    }

private slots:
    void settingChanged(
        const QString& settingNamespace, const QString& key, const QDBusVariant& value)
    {
        if (settingNamespace == kNamespace && key == kKey)
            portalSchemeIs(QVariant::fromValue(value));
    }

private:
    static constexpr QLatin1StringView kPortal { "org.freedesktop.portal.Desktop" };
    static constexpr QLatin1StringView kPath { "/org/freedesktop/portal/desktop" };
    static constexpr QLatin1StringView kSettings { "org.freedesktop.portal.Settings" };
    static constexpr QLatin1StringView kNamespace { "org.freedesktop.appearance" };
    static constexpr QLatin1StringView kKey { "color-scheme" };

    // VALUE: 1 dark, 2 light, 0 no preference; Read boxes it once more than the signal does.
    void portalSchemeIs(QVariant value)
    {
        while (value.metaType() == QMetaType::fromType<QDBusVariant>())
            value = value.value<QDBusVariant>().variant();
        const uint preference = value.toUInt();
        m_portal = preference == 1 ? Qt::ColorScheme::Dark
            : preference == 2      ? Qt::ColorScheme::Light
                                   : Qt::ColorScheme::Unknown;
        // Queued, after Qt's own handling of the same change, where its theme reads the portal.
        QMetaObject::invokeMethod(
            this,
            [this] {
                if (QGuiApplication::styleHints()->colorScheme() == Qt::ColorScheme::Unknown)
                    applyColourScheme(m_portal);
            },
            Qt::QueuedConnection);
    }

    Qt::ColorScheme m_portal = Qt::ColorScheme::Unknown;
};

} // namespace

void followColourScheme()
{
    // Connected once per application: the follower is the application's child.
    const QString name = u"tavendro-colour-scheme"_s;
    QCoreApplication* application = QCoreApplication::instance();
    if (!application || application->findChild<QObject*>(name, Qt::FindDirectChildrenOnly))
        return;
    auto* follower = new SchemeFollower(application);
    follower->setObjectName(name);
    // Queued: Qt signals the new scheme before it updates its palette from the theme.
    QObject::connect(
        QGuiApplication::styleHints(), &QStyleHints::colorSchemeChanged, follower,
        [follower](Qt::ColorScheme scheme) { applyColourScheme(follower->scheme(scheme)); },
        Qt::QueuedConnection);
    applyColourScheme(QGuiApplication::styleHints()->colorScheme());
}

#else

void followColourScheme()
{
}

#endif

} // namespace tavendro

#if TAVENDRO_QT_HAS_COLOUR_SCHEME
#include "colourscheme.moc"
#endif

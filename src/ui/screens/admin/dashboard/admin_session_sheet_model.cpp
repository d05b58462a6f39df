#include "ui/screens/admin/dashboard/admin_session_sheet_model.h"

#include "data/admin/dashboard_figures.h"
#include "data/admin/dashboard_sessions.h"
#include "l10n/app_localizations.h"

#include <QVariantMap>

#include <cmath>

namespace tarvo {

namespace {

QVariantMap gridRow(const QString &label, const QString &value)
{
    return {{QStringLiteral("label"), label}, {QStringLiteral("value"), value}};
}

QString orDash(const QString &text) { return text.isEmpty() ? QStringLiteral("\u2013") : text; }

} // namespace

AdminSessionSheetModel::AdminSessionSheetModel(std::unique_ptr<SessionRemote> remote, QObject *parent)
    : QObject(parent), m_remote(std::move(remote))
{
    connect(m_remote.get(), &SessionRemote::changed, this, &AdminSessionSheetModel::changed);
    connect(m_remote.get(), &SessionRemote::commandFailed, this, &AdminSessionSheetModel::commandFailed);
    m_remote->start();
}

AdminSessionSheetModel::~AdminSessionSheetModel() { m_remote->stop(); }

bool AdminSessionSheetModel::present() const { return !m_remote->session().id.isEmpty(); }
QString AdminSessionSheetModel::userName() const
{
    const QString name = m_remote->session().userName;
    return name.isEmpty() ? currentAppLocalizations().unknown() : name;
}
QString AdminSessionSheetModel::initial() const { return dashboard::avatarInitial(m_remote->session().userName); }

QString AdminSessionSheetModel::subtitle() const
{
    const RemoteSession &s = m_remote->session();
    QString text = s.client + QStringLiteral(" \u00b7 ") + s.deviceName;
    if (!s.applicationVersion.isEmpty())
        text += QStringLiteral(" (") + s.applicationVersion + QLatin1Char(')');
    return text;
}

bool AdminSessionSheetModel::playing() const { return m_remote->session().playing.has_value(); }
QString AdminSessionSheetModel::title() const { return playing() ? m_remote->session().playing->name : QString(); }
QString AdminSessionSheetModel::seriesName() const
{
    return playing() ? m_remote->session().playing->seriesName : QString();
}

bool AdminSessionSheetModel::hasTimeline() const
{
    const RemoteSession &s = m_remote->session();
    return s.playing && s.playing->runTimeTicks && *s.playing->runTimeTicks > 0 && s.state.positionTicks;
}

double AdminSessionSheetModel::fraction() const
{
    return hasTimeline() ? dashboard::sessionProgress(m_remote->session()).value_or(0) : 0;
}

QString AdminSessionSheetModel::positionText() const
{
    return hasTimeline() ? dashboard::ticksToTime(qint64(*m_remote->session().state.positionTicks)) : QString();
}

QString AdminSessionSheetModel::runTimeText() const
{
    return hasTimeline() ? dashboard::ticksToTime(qint64(*m_remote->session().playing->runTimeTicks)) : QString();
}

bool AdminSessionSheetModel::paused() const { return m_remote->session().state.isPaused; }
bool AdminSessionSheetModel::muted() const { return m_remote->session().state.isMuted; }
int AdminSessionSheetModel::volumeLevel() const
{
    return int(std::lround(m_remote->session().state.volumeLevel.value_or(50)));
}

QVariantList AdminSessionSheetModel::transcoding() const
{
    const std::optional<RemoteSessionTranscoding> &t = m_remote->session().transcoding;
    if (!t)
        return {};
    const AppLocalizations tr = currentAppLocalizations();
    return {gridRow(tr.videoCodec(), orDash(t->videoCodec)), gridRow(tr.audioCodec(), orDash(t->audioCodec)),
            gridRow(tr.container(), orDash(t->container)),
            gridRow(tr.bitrate(), t->bitrate ? dashboard::megabitText(*t->bitrate) + QStringLiteral(" Mbps")
                                             : QStringLiteral("\u2013")),
            gridRow(tr.hwAccel(), t->isVideoDirect ? tr.direct() : tr.transcoding()),
            gridRow(tr.completion(), t->completionPercentage
                                         ? QString::number(*t->completionPercentage, 'f', 1) + QLatin1Char('%')
                                         : QStringLiteral("\u2013"))};
}

bool AdminSessionSheetModel::busy() const { return m_remote->isBusy(); }

void AdminSessionSheetModel::playState(const QString &command) { m_remote->sendPlayState(command); }
void AdminSessionSheetModel::general(const QString &command) { m_remote->sendGeneral(command); }
void AdminSessionSheetModel::toggleMute() { m_remote->toggleMute(); }
void AdminSessionSheetModel::seekTo(double fraction) { m_remote->seekTo(fraction); }
void AdminSessionSheetModel::setVolume(int percent) { m_remote->setVolume(percent); }
void AdminSessionSheetModel::sendMessage(const QString &text) { m_remote->sendMessage(text); }

} // namespace tarvo

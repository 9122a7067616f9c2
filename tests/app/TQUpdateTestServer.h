#pragma once

#include <QByteArray>
#include <QFile>
#include <QList>
#include <QProcess>
#include <QSslCertificate>
#include <QSslKey>
#include <QSslServer>
#include <QSslSocket>
#include <QString>
#include <QStringList>
#include <QPointer>
#include <QTemporaryDir>
#include <QTimer>

#include <functional>
#include <memory>
#include <utility>

// A certificate and key made for one test by the openssl tool: a self-signed
// certificate for 127.0.0.1 that only the test trusts.
struct TQUpdateTestIdentity {
    QSslCertificate certificate;
    QSslKey key;

    static TQUpdateTestIdentity make(const QString &commonName)
    {
        QTemporaryDir folder;
        const QString keyPath = folder.filePath(QStringLiteral("key.pem"));
        const QString certificatePath = folder.filePath(QStringLiteral("cert.pem"));
        QProcess openssl;
        openssl.start(QStringLiteral("openssl"),
                      {QStringLiteral("req"), QStringLiteral("-x509"), QStringLiteral("-newkey"), QStringLiteral("ec"),
                       QStringLiteral("-pkeyopt"), QStringLiteral("ec_paramgen_curve:prime256v1"),
                       QStringLiteral("-nodes"), QStringLiteral("-days"), QStringLiteral("1"),
                       QStringLiteral("-subj"), QStringLiteral("/CN=") + commonName, QStringLiteral("-addext"),
                       QStringLiteral("subjectAltName=IP:127.0.0.1"), QStringLiteral("-keyout"), keyPath,
                       QStringLiteral("-out"), certificatePath});
        openssl.waitForFinished(30000);
        TQUpdateTestIdentity identity;
        QFile keyFile(keyPath);
        QFile certificateFile(certificatePath);
        if (keyFile.open(QIODevice::ReadOnly) && certificateFile.open(QIODevice::ReadOnly)) {
            identity.key = QSslKey(keyFile.readAll(), QSsl::Ec);
            identity.certificate = QSslCertificate(certificateFile.readAll());
        }
        return identity;
    }
    bool isValid() const { return !certificate.isNull() && !key.isNull(); }
};

// An HTTPS server on 127.0.0.1 that answers every GET with the body the test
// gives, and records the requests it read. A slow server stalls after the
// first bytes, trickles the body one byte at a time, or holds its answer
// until the test releases it.
class TQUpdateTestServer : public QObject
{
public:
    enum class Mode { Answer, Stall, Trickle, Hold };
    static constexpr int trickleIntervalMs = 100;

    explicit TQUpdateTestServer(const TQUpdateTestIdentity &identity)
    {
        QSslConfiguration tls = QSslConfiguration::defaultConfiguration();
        tls.setLocalCertificate(identity.certificate);
        tls.setPrivateKey(identity.key);
        m_server.setSslConfiguration(tls);
        m_server.setHandshakeTimeout(5000);
        QObject::connect(&m_server, &QTcpServer::pendingConnectionAvailable, this, [this] { acceptAll(); });
        m_server.listen(QHostAddress::LocalHost, 0);
    }

    QString baseAddress() const { return QStringLiteral("https://127.0.0.1:%1/").arg(m_server.serverPort()); }
    void setBody(const QByteArray &body) { m_body = body; }
    void setMode(Mode mode) { m_mode = mode; }
    const QList<QByteArray> &requests() const { return m_requests; }
    // Answers the requests a holding server has kept waiting.
    void release()
    {
        for (const QPointer<QTcpSocket> &socket : std::exchange(m_held, {})) {
            if (socket)
                answerWhole(socket);
        }
    }

private:
    void acceptAll()
    {
        while (QTcpSocket *socket = m_server.nextPendingConnection()) {
            socket->setParent(this);
            auto buffer = std::make_shared<QByteArray>();
            QObject::connect(socket, &QIODevice::readyRead, this, [this, socket, buffer] {
                buffer->append(socket->readAll());
                if (!buffer->contains("\r\n\r\n"))
                    return;
                m_requests << *buffer;
                buffer->clear();
                answer(socket);
            });
        }
    }

    QByteArray head() const
    {
        return "HTTP/1.1 200 OK\r\nContent-Type: text/xml\r\nContent-Length: " + QByteArray::number(m_body.size()) +
               "\r\nConnection: close\r\n\r\n";
    }

    void answer(QTcpSocket *socket)
    {
        switch (m_mode) {
        case Mode::Stall:
            // The headers and a little of the body, then nothing more.
            socket->write(head() + m_body.left(8));
            return;
        case Mode::Trickle:
            socket->write(head());
            trickle(socket, 0);
            return;
        case Mode::Hold:
            m_held << QPointer<QTcpSocket>(socket);
            return;
        case Mode::Answer:
            answerWhole(socket);
            return;
        }
    }

    void answerWhole(QTcpSocket *socket)
    {
        socket->write(head() + m_body);
        socket->disconnectFromHost();
    }

    // One byte of the body now and the next a moment later: never silent
    // long, never done soon.
    void trickle(QTcpSocket *socket, qsizetype sent)
    {
        if (sent >= m_body.size())
            return;
        socket->write(m_body.mid(sent, 1));
        QPointer<QTcpSocket> guarded(socket);
        QTimer::singleShot(trickleIntervalMs, this, [this, guarded, sent] {
            if (guarded && guarded->state() == QAbstractSocket::ConnectedState)
                trickle(guarded, sent + 1);
        });
    }

    QSslServer m_server;
    QByteArray m_body;
    Mode m_mode = Mode::Answer;
    QList<QByteArray> m_requests;
    QList<QPointer<QTcpSocket>> m_held;
};

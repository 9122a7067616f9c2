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
#include <QTemporaryDir>

#include <functional>
#include <memory>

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
// gives (or stalls, for a slow server), and records the requests it read.
class TQUpdateTestServer : public QObject
{
public:
    enum class Mode { Answer, Stall };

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

    void answer(QTcpSocket *socket)
    {
        QByteArray head = "HTTP/1.1 200 OK\r\nContent-Type: text/xml\r\nContent-Length: " +
                          QByteArray::number(m_body.size()) + "\r\nConnection: close\r\n\r\n";
        if (m_mode == Mode::Stall) {
            // The headers and a little of the body, then nothing more.
            socket->write(head + m_body.left(8));
            return;
        }
        socket->write(head + m_body);
        socket->disconnectFromHost();
    }

    QSslServer m_server;
    QByteArray m_body;
    Mode m_mode = Mode::Answer;
    QList<QByteArray> m_requests;
};

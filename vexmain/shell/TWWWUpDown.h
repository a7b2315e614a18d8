#pragma once
// The data update over FTP: fetches the four data files of the update server's folder
// "download" into the program folder and turns the FTP client's events into status texts in a
// label. One object serves one run.
//
// Each file is received into a temporary file beside the one it replaces and renamed over it
// only when it is whole and well-formed XML (the tips file must also be a recordset); otherwise
// the old file stays. Files replaced before a failure stay replaced.

#include "vexmain/database/TErrorClass.h"

#include "platform/ftp/FtpClient.h"

#include <QPointer>
#include <QString>
#include <QStringList>

#include <memory>

class QLabel;

// The update server and its login. The password lies only in the current user's settings
// (an owner-only file); it is never shown, logged or put in a status text.
struct TUpdateEndpoint {
    QString Host;
    int Port = 21;
    QString Login;
    QString Password;
};

// "AktualizaceServer", "AktualizacePort" (21 when unset) and "AktualizaceJmeno" of
// "\ProgramSeting" under the local machine, "AktualizaceHeslo" of "\ProgramSeting" under the
// current user.
TUpdateEndpoint ReadUpdateEndpoint();

class TWWWUpDown : public TErrorClass, private vx::ftp::Events {
public:
    explicit TWWWUpDown(int reportMode);
    ~TWWWUpDown();
    TWWWUpDown(const TWWWUpDown&) = delete;
    TWWWUpDown& operator=(const TWWWUpDown&) = delete;

    void SetStatusLabel(QLabel* label);
    // 1 when all four files were fetched and the connection closed, 0 on any failure.
    int DownloadUpdates(const QString& proxyHost, const QString& proxyPort);

    // The files fetched, in their order.
    static const QStringList UpdateFiles;
    // The word of a command kind (0 to 14) before " failure" and " success"; "" for others.
    static QString CommandWord(int kind);

private:
    void OnPacketRecvd(qint64 received, qint64 total) override;
    void OnPacketSent(qint64 sent, qint64 total) override;
    void OnConnect() override;
    void OnConnectionFailed() override;
    void OnDisconnect() override;
    void OnError(int number, const QString& text) override;
    void OnFailure(bool& handled, int kind) override;
    void OnHostResolved() override;
    void OnInvalidHost() override;
    void OnStatus(const QString& text) override;
    void OnSuccess(int kind) override;

    void SetStatus(const QString& text);
    void FetchFile(const QString& name);

    std::unique_ptr<vx::ftp::Client> NMFTP1;
    QPointer<QLabel> StatusLabel;
};

#pragma once
// The system's service manager as the capture-driver set-up sees it: kernel-driver services that can
// be registered, asked for their state, stopped and started. On Linux libpcap needs no driver, so the
// standard capture facility counts as present; service registrations are kept in the platform's
// key/value store, so the set-up logic runs (and can be tested) as it would against a real manager.

#include <QString>

namespace platform {

class ServiceManager
{
public:
    enum State {
        Stopped = 1,
        StartPending = 2,
        StopPending = 3,
        Running = 4,
        ContinuePending = 5,
        PausePending = 6,
        Paused = 7,
    };
    // Error numbers as the set-up tells them apart.
    enum Error {
        NoError = 0,
        ErrorAccessDenied = 5,
        ErrorServiceDoesNotExist = 1060,
        ErrorServiceNotActive = 1062,
    };

    virtual ~ServiceManager();

    // The standard packet-capture facility of the operating system is there and needs no driver of ours.
    virtual bool captureFacilityBuiltIn() const = 0;
    // The folder where the system keeps its own driver files.
    virtual QString systemDirectory() const = 0;

    // Connects to the manager with full access; false without the rights.
    virtual bool open() = 0;
    virtual bool serviceExists(const QString &name) = 0;
    // A kernel driver started with the system, normal error control.
    virtual bool createKernelDriverService(const QString &name, const QString &displayName,
                                           const QString &binaryPath) = 0;
    // Asks a service for its state. False with *error set when the service cannot answer
    // (ErrorServiceNotActive for a stopped service).
    virtual bool interrogate(const QString &name, State *state, int *error) = 0;
    virtual bool stop(const QString &name) = 0;
    virtual bool start(const QString &name) = 0;

    // The process's manager: the Linux one unless a test installed another (not owned).
    static ServiceManager &instance();
    static void setInstance(ServiceManager *manager);
};

// Service registrations in the platform store under "<storeKey>\<name>". A started service runs at
// once; the store can be seeded with any state, and a service marked "Stuck" ignores stop requests.
class StoreServiceManager : public ServiceManager
{
public:
    explicit StoreServiceManager(bool captureBuiltIn = true);

    bool captureFacilityBuiltIn() const override { return m_captureBuiltIn; }
    QString systemDirectory() const override;
    void setSystemDirectory(const QString &path) { m_systemDirectory = path; }

    bool open() override;
    bool serviceExists(const QString &name) override;
    bool createKernelDriverService(const QString &name, const QString &displayName,
                                   const QString &binaryPath) override;
    bool interrogate(const QString &name, State *state, int *error) override;
    bool stop(const QString &name) override;
    bool start(const QString &name) override;

    static QString storeKey();
    static QString serviceKey(const QString &name);

private:
    bool m_captureBuiltIn;
    QString m_systemDirectory;
};

} // namespace platform

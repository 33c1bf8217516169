#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QPointer>
#include <QString>

class QLabel;
class QTimer;

// The busy cursor and a status text for work that takes longer than a
// moment (kDelayMs): shorter work shows nothing, so the window does not
// flicker. Shown once, it stays until the work ends; the status text is
// then put back unless something else wrote the panel meanwhile.
//
// Work that runs on a worker (a column sort) calls begin() and end(); the
// event loop shows the indicator when the delay passes. Work that blocks
// the interface thread (file commands on many items) uses a Scope and
// calls step() between items; the indicator shows at the first step after
// the delay, painted at once.
class BusyIndicator : public QObject {
    Q_OBJECT
public:
    static constexpr int kDelayMs = 500;

    BusyIndicator(QLabel* statusPanel, QObject* parent = nullptr);
    ~BusyIndicator() override;

    void begin(const QString& statusText);
    void step();
    void end();

    bool isShown() const { return shown_; }
    bool isActive() const { return active_; }

    // Blocking work from construction to destruction.
    class Scope {
    public:
        Scope(BusyIndicator& indicator, const QString& statusText) : indicator_(indicator)
        {
            indicator_.begin(statusText);
        }
        ~Scope() { indicator_.end(); }
        Scope(const Scope&) = delete;
        Scope& operator=(const Scope&) = delete;
        void step() { indicator_.step(); }

    private:
        BusyIndicator& indicator_;
    };

    // Tests shorten the delay (0 shows at the first chance).
    static void setDelayForTesting(int ms);

private:
    void show();

    QPointer<QLabel> panel_;
    QTimer* timer_ = nullptr;
    QElapsedTimer elapsed_;
    QString text_;
    QString previousText_;
    bool active_ = false;
    bool shown_ = false;
};

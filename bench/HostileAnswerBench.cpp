/*
 * Hostile-answer cases in which each one builds a Scene, a fake service answering one path with
 * the given JSON plus a 320x568 window rooted at a Blank screen, and then hands a walk to measure.
 * measure runs the whole walk inside one stallsWhile call, since the walk pumps events itself
 * through spin and settle. It records the worst gap, that gap less its time waiting for a core,
 * the resident size before, and the peak after the high-water mark was cleared. The label comes
 * from the case's shows function, read after the walk. The Scene outlives measure and tears
 * everything down in its destructor.
 */
#include "UiStall.h"

#include "core/UserData.h"
#include "desk/ContactsViewController.h"
#include "desk/GuestVerificationViewController.h"
#include "desk/VornOnjobPersonnelViewController.h"
#include "device/AlertService.h"
#include "device/MapTileSource.h"
#include "fakeservice/FakeService.h"
#include "ui/NavBarView.h"
#include "viewkit/AlertView.h"
#include "viewkit/AppWindow.h"
#include "viewkit/DisplaySize.h"
#include "viewkit/NavigationController.h"
#include "viewkit/PlainButton.h"
#include "viewkit/TableView.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <fstream>
#include <functional>
#include <string>

// Hostile answers against the desk and map screens, as the server sends them:
// what the screen shows of a 10 MB text or a message of 3,000 lines, the UI
// thread's longest stall from the push through the person's taps that draw
// the text again, and the process's peak memory over that. One pass each
// (Release, pinned: `taskset -c 6,7 bench --benchmark_filter=Hostile`).
namespace {

// Service paths the three screens request; each Scene registers just one of them with the case's
// answer.
const char *const kUserList = "index.php/Home/Managenew/get_user_list";
const char *const kTestQRcode = "index.php/System/testQRcode";
const char *const kGetMember = "index.php/Manage/getmember";

// Appends whole copies of `unit` until at least `bytes` bytes are reached, counting bytes, not
// characters: a 3-byte unit takes 3,333,334 copies for 10,000,000, giving 10,000,002 bytes, which
// is why the reserve adds one unit.
std::string repeated(const std::string &unit, std::size_t bytes)
{
    std::string text;
    text.reserve(bytes + unit.size());
    while (text.size() < bytes)
        text += unit;
    return text;
}
std::string tenMegabytes(const char *unit)
{
    return repeated(unit, 10 * 1000 * 1000);
}
std::string threeThousandLines()
{
    std::string lines;
    // The escaped backslash puts the two characters \n into the JSON text, so the decoded message
    // holds 3,000 real line breaks rather than breaking the JSON string.
    for (int i = 0; i < 3000; ++i)
        lines += "第" + std::to_string(i + 1) + "行\\n";
    return lines;
}

// kB of a line of /proc/self/status ("VmHWM", "VmRSS").
double statusKb(const char *key)
{
    // Reads whitespace-separated words until the "key:" label, then the number after it; returns 0
    // when the file can't be read or has no such line.
    std::ifstream in("/proc/self/status");
    std::string word;
    while (in >> word) {
        if (word == std::string(key) + ":") {
            double kb = 0;
            in >> kb;
            return kb;
        }
    }
    return 0;
}
// The peak resident size starts again from the present one.
void resetPeak()
{
    std::ofstream("/proc/self/clear_refs") << "5";
}

// Pumps events in slices of at most 5 ms until `done` holds or `ms` has passed; the final re-check
// reports whether the condition held, so a timeout is visible to the caller.
bool spin(const std::function<bool()> &done, int ms = 60000)
{
    QElapsedTimer t;
    t.start();
    while (!done() && t.elapsed() < ms)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    return done();
}
// Pumps events for a fixed time whether or not anything is pending, letting pushes, replies and
// repaints land before the next step.
void settle(int ms)
{
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < ms)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
}

// Root screen holding only a nav bar, so every pushed screen has a plain screen beneath it.
class Blank : public ViewController
{
protected:
    void viewDidLoad() override { NavBarView::addTo(this, QStringLiteral("首页")); }
};

// Looks only at the window's direct children and returns the first visible AlertView, or nullptr
// when none is shown.
AlertView *alertOnScreen(QWidget *window)
{
    for (AlertView *v : window->findChildren<AlertView *>(Qt::FindDirectChildrenOnly))
        if (v->isVisible())
            return v;
    return nullptr;
}

// What the alert on screen shows: its message's length and where its button is.
std::string alertShows(QWidget *window)
{
    AlertView *alert = alertOnScreen(window);
    const AlertService::Open *open = AlertService::instance().lastOpen();
    if (!alert || !open)
        return "no alert";
    // The first push button inside the alert is taken as its button; its rectangle is mapped into
    // window coordinates so it can be checked against the 320x568 window.
    auto *ok = alert->findChild<QPushButton *>();
    const QRect button(ok->mapTo(window, QPoint(0, 0)), ok->size());
    return "alert, message " + std::to_string(open->alert.message.size()) + " chars, button " +
           (window->rect().contains(button) ? "on the window" : "OFF the window") + " (y " +
           std::to_string(button.y()) + "-" + std::to_string(button.bottom()) + ")";
}

struct Scene
{
    fake::FakeService service;
    std::unique_ptr<AppWindow> window;

    // The answer is registered before the service starts. The window is created only after the
    // service is up and the display size is fixed, and a false return leaves no window.
    bool start(const char *path, const std::string &json)
    {
        service.answerJson(path, json);
        MapTileSource::useTemplateForTesting(
            QStringLiteral("http://%1/tiles/{z}/{x}/{y}.png").arg(QString::fromStdString(service.hostPort())));
        if (service.start(0) < 0)
            return false;
        UserData::useHostForTesting(QString::fromStdString(service.hostPort()));
        DisplaySize::setSize({320, 568});
        window = std::make_unique<AppWindow>(new Blank);
        window->show();
        settle(300);
        return true;
    }
    // Alerts are closed and the window dropped first, then events are pumped so deferred work
    // runs. The test hosts are cleared afterwards and the service is stopped last.
    ~Scene()
    {
        AlertService::instance().closeAllForTesting();
        window.reset();
        settle(100);
        UserData::useHostForTesting(QString());
        MapTileSource::useTemplateForTesting(QString());
        service.stop();
    }
};

// Runs `walk` (the push and the taps), measuring; reports what `shows` says.
void measure(benchmark::State &state, Scene &scene, const std::function<void()> &walk,
             const std::function<std::string()> &shows)
{
    for (auto _ : state) {
        // Lets the previous iteration's leftovers finish before the resident size is read, and the
        // peak is cleared right after, so VmHWM covers this walk alone.
        settle(200);
        const double before = statusKb("VmRSS");
        resetPeak();
        bool done = false;
        // The start callback runs the whole walk synchronously and only then sets `done`; the 120
        // s limit bounds a walk that never ends.
        const bench::Stalls stalls = bench::stallsWhile(
            [&] {
                walk();
                done = true;
            },
            [&] { return done; }, 120000);
        state.counters["stall_ms"] = stalls.worst.seconds * 1e3;
        state.counters["stall_own_ms"] = (stalls.worstOwn.seconds - stalls.worstOwn.waitingForCore) * 1e3;
        state.counters["rss_before_MB"] = before / 1024;
        // An absolute peak, not a peak over the baseline; compare it with rss_before_MB.
        state.counters["peak_MB"] = statusKb("VmHWM") / 1024;
        state.SetLabel(shows());
    }
    (void)scene;
}

// The staff screen: opened on the map, switched to the list and back twice.
void staff(benchmark::State &state, const std::string &json, bool expectAlert)
{
    Scene scene;
    if (!scene.start(kUserList, json)) {
        state.SkipWithError("no service");
        return;
    }
    VornOnjobPersonnelViewController *screen = nullptr;
    measure(
        state, scene,
        [&] {
            screen = new VornOnjobPersonnelViewController;
            scene.window->nav()->pushViewController(screen, true);
            // In the alert cases the walk ends once an alert is visible, after one grab that
            // forces the alert to paint.
            if (expectAlert) {
                spin([&] { return alertOnScreen(scene.window.get()) != nullptr; });
                scene.window->grab();
                return;
            }
            // Waits for exactly one staff entry and loading to finish, since each answer here
            // carries a single person.
            spin([&] { return screen->listArray().size() == 1 && !screen->isLoading(); });
            settle(400);
            // Four taps of the right nav button switch the view map to list and back twice, and
            // each grab repaints the window with the hostile text.
            for (int i = 0; i < 4; ++i) {
                screen->btnClick(screen->navBar()->btnRight());
                settle(300);
                scene.window->grab();
            }
        },
        [&] {
            if (expectAlert)
                return alertShows(scene.window.get());
            // QString::size counts UTF-16 units, so a name of 10 MB of a 3-byte character reports
            // about 3.3 million.
            return "name of " + std::to_string(screen->listArray().value(0).name.size()) + " chars";
        });
}

std::string staffAnswer(const std::string &name)
{
    return R"({"code":200,"message":"获取成功","data":[{"id":"101","name":")" + name +
           R"(","job":"保安","phone":"13800138000","picurl":"","lat":"31.2231","lng":"121.445"}]})";
}

void BM_HostileStaffName10MB(benchmark::State &state)
{
    staff(state, staffAnswer(tenMegabytes("长")), false);
}
void BM_HostileStaffMessage10MB(benchmark::State &state)
{
    staff(state, R"({"code":402,"message":")" + tenMegabytes("x") + R"(","data":null})", true);
}
void BM_HostileStaffMessage3000Lines(benchmark::State &state)
{
    staff(state, R"({"code":402,"message":")" + threeThousandLines() + R"(","data":null})", true);
}
void BM_HostileStaffReference(benchmark::State &state)
{
    staff(state, staffAnswer("张伟"), false);
}

// The visitor page: a code typed and verified.
void visitor(benchmark::State &state, const std::string &json)
{
    Scene scene;
    if (!scene.start(kTestQRcode, json)) {
        state.SkipWithError("no service");
        return;
    }
    GuestVerificationViewController *screen = nullptr;
    measure(
        state, scene,
        [&] {
            screen = new GuestVerificationViewController;
            scene.window->nav()->pushViewController(screen, true);
            settle(400);
            screen->textField()->setText(QStringLiteral("135790"));
            screen->postData();
            // Any of three outcomes ends the wait: the success page, the failure page or an alert.
            spin([&] { return screen->successView() || screen->failureView() || alertOnScreen(scene.window.get()); });
            settle(300);
            for (int i = 0; i < 3; ++i)
                scene.window->grab();
        },
        [&] {
            if (alertOnScreen(scene.window.get()))
                return alertShows(scene.window.get());
            if (screen->successView())
                return "owner line of " + std::to_string(screen->ownerLabel()->text().size()) + " chars";
            return std::string("failure page");
        });
}

void BM_HostileVisitorAddress10MB(benchmark::State &state)
{
    visitor(state, R"({"status":0,"msg":"验证成功","balcony":"3","address":")" + tenMegabytes("5") +
                       R"(","userid":"13912345678","name":"陈女士"})");
}
void BM_HostileVisitorMessage10MB(benchmark::State &state)
{
    visitor(state, R"({"status":1,"msg":")" + tenMegabytes("x") + R"("})");
}
void BM_HostileVisitorMessage3000Lines(benchmark::State &state)
{
    visitor(state, R"({"status":1,"msg":")" + threeThousandLines() + R"("})");
}

// The directory: opened, its one building's header tapped open and closed twice.
void directory(benchmark::State &state, const std::string &json)
{
    Scene scene;
    if (!scene.start(kGetMember, json)) {
        state.SkipWithError("no service");
        return;
    }
    ContactsViewController *screen = nullptr;
    measure(
        state, scene,
        [&] {
            screen = new ContactsViewController;
            scene.window->nav()->pushViewController(screen, true);
            // A section means the directory arrived, and an alert means the message case; with no
            // section the walk stops here.
            spin([&] { return screen->tableView()->numberOfSections() >= 1 || alertOnScreen(scene.window.get()); },
                 60000);
            settle(400);
            if (screen->tableView()->numberOfSections() < 1)
                return;
            // Four taps on building 0's header open it, close it, open and close it again, each
            // followed by a repaint.
            for (int i = 0; i < 4; ++i) {
                screen->btnClick02(0);
                settle(200);
                scene.window->grab();
            }
        },
        [&] {
            if (alertOnScreen(scene.window.get()))
                return alertShows(scene.window.get());
            return std::to_string(screen->tableView()->numberOfSections()) + " building(s)";
        });
}

void BM_HostileDirectoryBuilding10MB(benchmark::State &state)
{
    directory(state, R"({"status":0,"msg":"","volist":[{"balcony":")" + tenMegabytes("栋") +
                         R"(","list":[{"userid":"13800138000","address":"1单元101","nickname":"王先生",)"
                         R"("m_comface":""}]}]})");
}
void BM_HostileDirectoryOwner10MB(benchmark::State &state)
{
    // Two 10 MB fields, the address and the nickname, make this answer over 20 MB.
    directory(state, R"({"status":0,"msg":"","volist":[{"balcony":"1栋","list":[{"userid":"13800138000",)"
                     R"("address":")" +
                         tenMegabytes("5") + R"(","nickname":")" + tenMegabytes("王") + R"(","m_comface":""}]}]})");
}
void BM_HostileDirectoryMessage10MB(benchmark::State &state)
{
    directory(state, R"({"status":1,"msg":")" + tenMegabytes("x") + R"("})");
}

// One iteration per case, timed by the library's own clock because manual time is not used.
#define HOSTILE(name) BENCHMARK(name)->Iterations(1)->Unit(benchmark::kMillisecond)
HOSTILE(BM_HostileStaffReference);
HOSTILE(BM_HostileStaffName10MB);
HOSTILE(BM_HostileStaffMessage10MB);
HOSTILE(BM_HostileStaffMessage3000Lines);
HOSTILE(BM_HostileVisitorAddress10MB);
HOSTILE(BM_HostileVisitorMessage10MB);
HOSTILE(BM_HostileVisitorMessage3000Lines);
HOSTILE(BM_HostileDirectoryBuilding10MB);
HOSTILE(BM_HostileDirectoryOwner10MB);
HOSTILE(BM_HostileDirectoryMessage10MB);

}

#include "app/app_form.h"

#include "app/balloon_hint.h"
#include "app/busy_indicator.h"
#include "app/elided_label.h"
#include "app/flow_layout.h"
#include "app/list_item_delegate.h"
#include "app/result_list_model.h"
#include "app/window_layout.h"
#include "session/app_settings.h"
#include "ui/app_pictures.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QEvent>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QStatusBar>
#include <QStyle>
#include <QStyleOptionViewItem>
#include <QTableView>
#include <QTimer>
#include <QVBoxLayout>

namespace {

constexpr int kRowHeight = 41;
constexpr int kColumnWidths[] = {335, 175, 70, 140, 60, 300, 140};
static_assert(std::size(kColumnWidths) == kListColumnCount);
// Column layout and window geometry are written this long after the last
// change, so a drag writes the file once.
constexpr int kLayoutSaveDelayMs = 500;

QHBoxLayout* addRow(QVBoxLayout* rows, QWidget* parent)
{
    auto* row = new QWidget(parent);
    row->setFixedHeight(kRowHeight);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(8, 0, 8, 0);
    rows->addWidget(row);
    return layout;
}

template <typename T> T* named(T* widget, const char* name)
{
    widget->setObjectName(QString::fromLatin1(name));
    return widget;
}

} // namespace

void TAppForm::createLayout()
{
    setObjectName(QStringLiteral("AppForm"));
    setWindowIcon(QIcon(QPixmap::fromImage(appIconPicture(64))));
    setFont(QFont(QStringLiteral("Tahoma")));

    auto* central = new QWidget(this);
    auto* rows = new QVBoxLayout(central);
    rows->setContentsMargins(0, 0, 0, 0);
    rows->setSpacing(0);

    QHBoxLayout* row1 = addRow(rows, central);
    row1->addWidget(new QLabel(QStringLiteral("List:"), central));
    RadioButton2 = named(new QRadioButton(QStringLiteral("Files"), central), "RadioButton2");
    RadioButton3 = named(new QRadioButton(QStringLiteral("Folders"), central), "RadioButton3");
    RadioButton1 = named(new QRadioButton(QStringLiteral("Both"), central), "RadioButton1");
    RadioButton1->setChecked(true);
    row1->addWidget(RadioButton2);
    row1->addWidget(RadioButton3);
    row1->addWidget(RadioButton1);
    row1->addStretch(1);

    QHBoxLayout* row2 = addRow(rows, central);
    row2->addWidget(new QLabel(QStringLiteral("Directory:"), central));
    BitBtn1 = named(new QPushButton(QStringLiteral("Change..."), central), "BitBtn1");
    row2->addWidget(BitBtn1);
    // A long path is shown elided in the middle; the tooltip holds it whole.
    LabelDirectory = named(new ElidedLabel(QStringLiteral("[None]"), central), "LabelDirectory");
    row2->addWidget(LabelDirectory, 1);
    listSourceLabel = named(new ElidedLabel(QString(), central), "listSourceLabel");
    // It gets the larger share: the folder's path is often the shorter text.
    row2->addWidget(listSourceLabel, 2);
    listSourceLabel->hide();

    QHBoxLayout* row3 = addRow(rows, central);
    row3->addWidget(new QLabel(QStringLiteral("Filter:"), central));
    EditFile = named(new QLineEdit(QStringLiteral("*"), central), "EditFile");
    row3->addWidget(EditFile, 1);
    CheckBoxFile = named(new QCheckBox(QStringLiteral("Case-Sensitive"), central), "CheckBoxFile");
    row3->addWidget(CheckBoxFile);

    // The option boxes wrap to a second line where the screen is too narrow
    // for them (a scale factor of 2 on a small screen).
    auto* optionsRow = new QWidget(central);
    // Not a fixed height: that would be the one line of the size hint.
    QSizePolicy optionsPolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    optionsPolicy.setHeightForWidth(true);
    optionsRow->setSizePolicy(optionsPolicy);
    auto* row4 = new FlowLayout(optionsRow, kRowHeight);
    row4->setContentsMargins(8, 0, 8, 0);
    rows->addWidget(optionsRow);
    CheckBox3 = named(new QCheckBox(QStringLiteral("Include Subfolders"), central), "CheckBox3");
    CheckBox1 = named(new QCheckBox(QStringLiteral("Calculate Filesize"), central), "CheckBox1");
    CheckBox4 = named(new QCheckBox(QStringLiteral("Show Icons"), central), "CheckBox4");
    CheckBox2 = named(new QCheckBox(QStringLiteral("Hide Initial Path"), central), "CheckBox2");
    CheckBox6 = named(new QCheckBox(QStringLiteral("Hide File Extension"), central), "CheckBox6");
    for (QCheckBox* box : {CheckBox3, CheckBox1, CheckBox4, CheckBox2, CheckBox6})
        row4->addWidget(box);
    setDefaultOptionBoxes();

    QHBoxLayout* row5 = addRow(rows, central);
    Button1 = named(new QPushButton(QStringLiteral("Start"), central), "Button1");
    Button2 = named(new QPushButton(QStringLiteral("Export to File..."), central), "Button2");
    Button2->setEnabled(false);
    row5->addWidget(Button1);
    row5->addStretch(1);
    row5->addWidget(Button2);

    ListView1 = named(new QTableView(central), "ListView1");
    ListView1->setModel(model_);
    ListView1->setSelectionBehavior(QAbstractItemView::SelectRows);
    ListView1->setSelectionMode(QAbstractItemView::ExtendedSelection);
    ListView1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    ListView1->setShowGrid(true);
    ListView1->setWordWrap(false);
    ListView1->setSortingEnabled(false);
    ListView1->setContextMenuPolicy(Qt::CustomContextMenu);
    ListView1->setItemDelegate(new ListItemDelegate(ListView1));
    QFont listFont(QStringLiteral("Tahoma"));
    listFont.setPixelSize(16);
    ListView1->setFont(listFont);
    QHeaderView* rowsHeader = ListView1->verticalHeader();
    rowsHeader->hide();
    rowsHeader->setSectionResizeMode(QHeaderView::Fixed);
    rowsHeader->setDefaultSectionSize(QFontMetrics(listFont).height() + 4);
    QHeaderView* header = ListView1->horizontalHeader();
    header->setSectionsClickable(true);
    header->setSortIndicatorShown(true);
    header->setSortIndicator(-1, Qt::AscendingOrder);
    header->setSectionsMovable(true);
    header->setHighlightSections(false);
    header->setStretchLastSection(false);
    for (int c = 0; c < int(std::size(kColumnWidths)); ++c)
        header->resizeSection(c, kColumnWidths[c]);
    connect(header, &QHeaderView::sectionClicked, this, &TAppForm::ListView1ColumnClick);
    // A new search empties the list: no column is sorted any more.
    connect(model_, &QAbstractItemModel::modelReset, this, [this] {
        if (resultList.count() == 0) {
            sortIndicatorColumn_ = -1;
            showSortIndicator();
        }
    });
    rows->addWidget(ListView1, 1);

    setCentralWidget(central);

    StatusBar1 = named(new QStatusBar(this), "StatusBar1");
    StatusPanel1 = named(new QLabel(StatusBar1), "StatusPanel1");
    StatusPanel2 = named(new QLabel(StatusBar1), "StatusPanel2");
    searchProgressPanel = named(new ElidedLabel(QString(), StatusBar1), "searchProgressPanel");
    StatusPanel1->setFixedWidth(300);
    StatusPanel2->setMinimumWidth(50);
    StatusBar1->addWidget(StatusPanel1);
    StatusBar1->addWidget(StatusPanel2);
    notReadPanel = named(new QLabel(StatusBar1), "notReadPanel");
    notReadPanel->setTextFormat(Qt::RichText);
    StatusBar1->addWidget(notReadPanel);
    notReadPanel->hide();
    connect(notReadPanel, &QLabel::linkActivated, this, [this] { EntriesNotRead1Click(); });
    sortNotePanel = named(new QLabel(StatusBar1), "sortNotePanel");
    StatusBar1->addWidget(sortNotePanel);
    sortNotePanel->hide();
    StatusBar1->addWidget(searchProgressPanel, 1);
    listSourcePanel = named(new ElidedLabel(QString(), StatusBar1), "listSourcePanel");
    StatusBar1->addWidget(listSourcePanel, 1);
    listSourcePanel->hide();
    filtersPanel = named(new ElidedLabel(QString(), StatusBar1), "filtersPanel");
    // It shares the room beside the panels with the progress of a search.
    StatusBar1->addPermanentWidget(filtersPanel, 1);
    filtersPanel->hide();
    setStatusBar(StatusBar1);
    busy_ = new BusyIndicator(StatusPanel1, this);

    BalloonHint1 = new BalloonHint(this);
    BalloonHint1->setContent(
        QStringLiteral("Wildcards can be used if Case-Sensitive is disabled"),
        QStringLiteral("Wildcards are asterisks (*) or question marks (?).\r"
                       "An asterisk matches any number of characters. A question mark matches "
                       "a single arbitrary character."),
        hintPicture(64));
    CheckBoxFile->installEventFilter(this);
    EditFile->installEventFilter(this);
    // Files and folders dropped on the filter box or the list choose the
    // folder like a drop anywhere else on the window; the filter box would
    // take the dropped addresses as text.
    ListView1->viewport()->installEventFilter(this);
    ListView1->viewport()->setAcceptDrops(true);

    layoutSaveTimer_ = new QTimer(this);
    layoutSaveTimer_->setSingleShot(true);
    layoutSaveTimer_->setInterval(kLayoutSaveDelayMs);
    connect(layoutSaveTimer_, &QTimer::timeout, this, &TAppForm::saveWindowLayout);
    installEventFilter(this);
}

namespace {

// The width a cell needs to show text whole in the list, grid line included.
int cellWidthFor(const QTableView* view, const QString& text)
{
    QStyleOptionViewItem option;
    option.initFrom(view);
    option.font = view->font();
    option.fontMetrics = QFontMetrics(option.font);
    option.features = QStyleOptionViewItem::HasDisplay;
    option.displayAlignment = Qt::AlignHCenter | Qt::AlignVCenter;
    option.text = text;
    const QSize size =
        view->style()->sizeFromContents(QStyle::CT_ItemViewItem, &option, QSize(), view);
    return size.width() + (view->showGrid() ? 1 : 0);
}

} // namespace

// Each column starts as wide as the widest text the locale gives it (a
// 12-hour time with its AM/PM, a date with month names), never narrower than
// its usual width; widths and order the user chose last come from the
// settings. The Problem and Change columns stand right after the name
// column, where a checked list's reasons and a comparison's changes are seen
// without scrolling; settings written before the list had them hold five or
// six columns, which apply to those. Both start hidden.
void TAppForm::setUpColumns()
{
    QHeaderView* header = ListView1->horizontalHeader();
    QList<int> widths;
    for (int c = 0; c < kListColumnCount; ++c) {
        int width = std::max(kColumnWidths[c], c == 0 ? 0 : header->sectionSizeHint(c));
        for (const QString& text : columnTextSamples(c, formats))
            width = std::max(width, cellWidthFor(ListView1, text));
        widths.append(width);
    }
    const QString storedWidths = settings.read(WindowLayoutKeys::ColumnWidths);
    for (int count = kListColumnCount; count >= kColumnCount; --count) {
        if (const auto stored = parseColumnWidths(storedWidths, count)) {
            widths = *stored + widths.mid(count);
            break;
        }
    }
    for (int c = 0; c < kListColumnCount; ++c)
        header->resizeSection(c, widths.at(c));
    // The columns an older order does not hold go right after the name.
    const QString storedOrder = settings.read(WindowLayoutKeys::ColumnOrder);
    for (int count = kListColumnCount; count >= kColumnCount; --count) {
        const auto order = parseColumnOrder(storedOrder, count);
        if (!order && count > kColumnCount)
            continue;
        if (order) {
            for (int place = 0; place < count; ++place)
                header->moveSection(header->visualIndex(order->at(place)), place);
        }
        for (int column = kListColumnCount - 1; column >= count; --column) {
            const int afterName = header->visualIndex(0) + 1;
            const int from = header->visualIndex(column);
            header->moveSection(from, afterName - (from < afterName ? 1 : 0));
        }
        break;
    }
    savedColumnWidths_ = numberListText(widths);
    QList<int> shownOrder;
    for (int place = 0; place < kListColumnCount; ++place)
        shownOrder.append(header->logicalIndex(place));
    savedColumnOrder_ = numberListText(shownOrder);
    for (int column : {kProblemColumn, kChangeColumn})
        showListColumn(column, false);
    connect(header, &QHeaderView::sectionResized, layoutSaveTimer_, qOverload<>(&QTimer::start));
    connect(header, &QHeaderView::sectionMoved, layoutSaveTimer_, qOverload<>(&QTimer::start));
}

// Puts the window where it was last, or centred, and never larger than
// the available area of its screen nor partly outside it: with a scale
// factor of 2 on a small screen the described size does not fit.
void TAppForm::placeWindow()
{
    const std::optional<QRect> stored =
        parseWindowGeometry(settings.read(WindowLayoutKeys::WindowGeometry));
    QScreen* screen = stored ? QGuiApplication::screenAt(stored->center()) : nullptr;
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    if (!screen)
        return;
    // The frame is known only once the window is shown: a title bar and a
    // thin border are reserved.
    const int border = 4;
    const QMargins frame(border, style()->pixelMetric(QStyle::PM_TitleBarHeight) + border, border,
                         border);
    const QRect area = screen->availableGeometry();
    const QSize least = minimumSizeHint().boundedTo(area.size().shrunkBy(frame));
    setMinimumSize(least);
    const QRect placed = stored ? fitClientIntoArea(*stored, frame, area, least)
                                : centredClientInArea(size(), frame, area, least);
    setGeometry(placed);
    savedGeometry_ = placed;
    savedMaximized_ = settings.read(WindowLayoutKeys::WindowMaximized) == SettingsValues::On;
    if (savedMaximized_)
        setWindowState(windowState() | Qt::WindowMaximized);
}

// Writes what changed since it was last stored: the client area the window
// returns to from maximized, whether it is maximized, the column widths and
// their order.
void TAppForm::saveWindowLayout()
{
    if (!layoutSaveTimer_)
        return; // the settings were reset: nothing more is stored
    layoutSaveTimer_->stop();
    if (isVisible() && !isMinimized()) {
        const bool maximized = isMaximized() || isFullScreen();
        const QRect normal = maximized ? normalGeometry() : geometry();
        if (normal.isValid() && normal != savedGeometry_) {
            savedGeometry_ = normal;
            storeSetting(WindowLayoutKeys::WindowGeometry, windowGeometryText(normal));
        }
        if (maximized != savedMaximized_) {
            savedMaximized_ = maximized;
            storeSetting(WindowLayoutKeys::WindowMaximized, onOff(maximized));
        }
    }
    const QHeaderView* header = ListView1->horizontalHeader();
    QList<int> widths;
    QList<int> order;
    for (int c = 0; c < kListColumnCount; ++c) {
        // A hidden column measures 0: it keeps the width it had.
        widths.append(header->isSectionHidden(c) ? hiddenColumnWidths_[size_t(c)]
                                                 : header->sectionSize(c));
        order.append(header->logicalIndex(c));
    }
    if (const QString text = numberListText(widths); text != savedColumnWidths_) {
        savedColumnWidths_ = text;
        storeSetting(WindowLayoutKeys::ColumnWidths, text);
    }
    if (const QString text = numberListText(order); text != savedColumnOrder_) {
        savedColumnOrder_ = text;
        storeSetting(WindowLayoutKeys::ColumnOrder, text);
    }
}

bool TAppForm::eventFilter(QObject* watched, QEvent* event)
{
    if (cycleMenuByAccessKey(watched, event))
        return true;
    if (watched == this) {
        switch (event->type()) {
        case QEvent::Move:
        case QEvent::Resize:
        case QEvent::WindowStateChange:
            if (isVisible() && layoutSaveTimer_)
                layoutSaveTimer_->start();
            break;
        case QEvent::Close:
            saveWindowLayout();
            break;
        default:
            break;
        }
        return QMainWindow::eventFilter(watched, event);
    }
    if ((watched == EditFile || watched == ListView1->viewport()) && takeChildDrop(event))
        return true;
    if (watched == CheckBoxFile) {
        if (event->type() == QEvent::Enter)
            BalloonHint1->showAt(CheckBoxFile);
        else if (event->type() == QEvent::Leave)
            BalloonHint1->hide();
    } else if (watched == EditFile && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if ((key == Qt::Key_Return || key == Qt::Key_Enter) && Button1->isEnabled()) {
            Button1->click();
            return true;
        }
    }
    return QMainWindow::eventFilter(watched, event);
}

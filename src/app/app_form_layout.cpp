#include "app/app_form.h"

#include "app/app_pictures.h"
#include "app/balloon_hint.h"
#include "app/elided_label.h"
#include "app/result_list_model.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>
#include <QStatusBar>
#include <QTableView>
#include <QVBoxLayout>

namespace {

constexpr int kRowHeight = 41;
constexpr int kColumnWidths[] = {335, 175, 70, 140, 60};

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

    QHBoxLayout* row3 = addRow(rows, central);
    row3->addWidget(new QLabel(QStringLiteral("Filter:"), central));
    EditFile = named(new QLineEdit(QStringLiteral("*"), central), "EditFile");
    row3->addWidget(EditFile, 1);
    CheckBoxFile = named(new QCheckBox(QStringLiteral("Case-Sensitive"), central), "CheckBoxFile");
    row3->addWidget(CheckBoxFile);

    QHBoxLayout* row4 = addRow(rows, central);
    CheckBox3 = named(new QCheckBox(QStringLiteral("Include Subfolders"), central), "CheckBox3");
    CheckBox1 = named(new QCheckBox(QStringLiteral("Calculate Filesize"), central), "CheckBox1");
    CheckBox4 = named(new QCheckBox(QStringLiteral("Show Icons"), central), "CheckBox4");
    CheckBox2 = named(new QCheckBox(QStringLiteral("Hide Initial Path"), central), "CheckBox2");
    CheckBox6 = named(new QCheckBox(QStringLiteral("Hide File Extension"), central), "CheckBox6");
    for (QCheckBox* box : {CheckBox3, CheckBox1, CheckBox4, CheckBox2, CheckBox6})
        row4->addWidget(box);
    setDefaultOptionBoxes();
    row4->addStretch(1);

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
    QFont listFont(QStringLiteral("Tahoma"));
    listFont.setPixelSize(16);
    ListView1->setFont(listFont);
    QHeaderView* rowsHeader = ListView1->verticalHeader();
    rowsHeader->hide();
    rowsHeader->setSectionResizeMode(QHeaderView::Fixed);
    rowsHeader->setDefaultSectionSize(QFontMetrics(listFont).height() + 4);
    QHeaderView* header = ListView1->horizontalHeader();
    header->setSectionsClickable(true);
    header->setSortIndicatorShown(false);
    header->setHighlightSections(false);
    header->setStretchLastSection(false);
    for (int c = 0; c < int(std::size(kColumnWidths)); ++c)
        header->resizeSection(c, kColumnWidths[c]);
    connect(header, &QHeaderView::sectionClicked, this, &TAppForm::ListView1ColumnClick);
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
    StatusBar1->addWidget(searchProgressPanel, 1);
    setStatusBar(StatusBar1);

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
}

bool TAppForm::eventFilter(QObject* watched, QEvent* event)
{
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

#pragma once

// A read-only grid of texts, as a model, a cell painter and a view.

#include "ui/frame_pacer.h"

#include <QAbstractTableModel>
#include <QFont>
#include <QRawFont>
#include <QString>
#include <QStyledItemDelegate>
#include <QTableView>

#include <array>
#include <deque>
#include <functional>
#include <memory>
#include <vector>

// The texts of a TStringGrid, column by column. Row 0 and column 0 are title cells.
class TStringGridModel : public QAbstractTableModel, private TDisplayWork {
public:
    TStringGridModel(int columns, int rows, QObject* parent);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    // The grid shows no headers: its title cells are its own row 0 and column 0. A screen
    // reader hears them as each cell's headers, never row numbers.
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

    void SetColumnCount(int columns);
    const QString& Cell(int column, int row) const;
    void SetCell(int column, int row, const QString& text);

private:
    QString RowTitle(int row) const;

    struct TCell {
        QString Text;
        bool Changed = false;  // since the views last heard of it
    };

    // A frame's new texts reach the views together, a row's neighbouring cells as one
    // notice, so that they repaint the cells whose texts changed and no other.
    void ApplyDisplay() override;

    std::vector<std::vector<TCell>> Columns;
    int Rows;
    QFont DataFont;
    QFont TitleFont;
};

// Paints a plain text cell the way the style does, with one text layout where the style
// takes three; selected or focused cells are left to the style. Each cell also draws the
// grid lines on its right and below, as the view draws them.
class TGridCellDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;

private:
    void PaintText(QPainter* painter, const QStyleOptionViewItem& option, const QRect& content,
                   const QModelIndex& index) const;
    void PaintGridLines(QPainter* painter, const QStyleOptionViewItem& option,
                        const QRect& content) const;

    // The glyphs of one face for the ASCII characters, found once: the cells hold
    // numbers in a monospaced face, which need no shaping.
    struct TGlyphs {
        QFont Font;
        QRawFont Raw;
        std::array<quint32, 128> Index{};
        std::array<QPointF, 128> Advance{};
        qreal Ascent = 0;
        int Height = 0;  // of a line, in whole pixels
        // A tile holds any one glyph whole: its pen lies TileLeft columns from the left
        // and its baseline TileTop rows from the top.
        int TileLeft = 0, TileTop = 0, TileWidth = 0, TileHeight = 0;
    };
    const TGlyphs& GlyphsFor(const QFont& font) const;
    // The pen positions of a text's glyphs, one more for its end; empty when it is not
    // printable ASCII of the face.
    static std::vector<qreal> PenPositions(const TGlyphs& face, const QString& text);
    bool DrawGlyphs(QPainter* painter, const TGlyphs& face, QPointF baseline, const QString& text) const;

    // One glyph drawn on a background at one fraction of a pixel past its pen: the part
    // of it that differs from the background, and where that part lies from the pen.
    struct TTile {
        QImage Pixels;
        QPoint Corner;  // of Pixels, from the pen on the baseline
        bool Whole = true;  // the glyph fitted the picture it was drawn on
    };
    // The tiles of one face in one set of colours, each made when it is first needed,
    // found by character and sixty-fourth of a pixel.
    struct TTileSet {
        const TGlyphs* Face;
        QRgb Pen, Background;
        QImage::Format Format;
        std::vector<std::array<qint16, 64>> Index = std::vector<std::array<qint16, 64>>(128, EmptyRow());
        std::deque<TTile> Tiles;  // in place as more are made
        static std::array<qint16, 64> EmptyRow()
        {
            std::array<qint16, 64> row;
            row.fill(-1);
            return row;
        }
    };
    // A text put together from tiles, pixel for pixel as drawing its glyphs in turn puts
    // it: where no two glyphs change one column, each pixel is one glyph's or the
    // background's. False where that does not hold, or the painter does not paint whole
    // pixels of a 32-bit image without scaling or clipping of its own.
    bool DrawFromTiles(QPainter* painter, const TGlyphs& face, QPoint baseline, const QString& text,
                       QRgb pen, QRgb background, const QRect& area) const;
    TTileSet& TileSetFor(const TGlyphs& face, QRgb pen, QRgb background, QImage::Format format) const;
    static const TTile& TileFor(TTileSet& set, char16_t character, int sixtyFourths);

    mutable std::vector<std::unique_ptr<TGlyphs>> Faces;
    mutable std::vector<TTileSet> TileSets;
};

// A read-only table of texts whose row 0 and column 0 are title cells.
class TStringGrid : public QTableView {
public:
    TStringGrid(int columns, int rows, QWidget* parent);
    int columnCount() const { return Texts->columnCount(); }
    int rowCount() const { return Texts->rowCount(); }
    void setColumnCount(int columns) { Texts->SetColumnCount(columns); }
    QString Cell(int column, int row) const { return Texts->Cell(column, row); }
    void SetCell(int column, int row, const QString& text) { Texts->SetCell(column, row, text); }
    QFont CellFont(int column, int row) const;

    // Texts as a spreadsheet pastes them into cells: without their padding, tab-separated,
    // one line per row. The selected cells (a cell between them that is not selected
    // stays empty), or every cell with the titles.
    QString SelectedText() const;
    QString AllText() const;
protected:
    void dataChanged(const QModelIndex& topLeft, const QModelIndex& bottomRight,
                     const QList<int>& roles = QList<int>()) override;

private:
    QString CellsText(int firstColumn, int lastColumn, int firstRow, int lastRow,
                      const std::function<bool(int column, int row)>& taken) const;

    TStringGridModel* Texts;
};

// "Consolas" where it exists, otherwise a monospaced face of the same pixel height.
QFont GridFont(bool bold);

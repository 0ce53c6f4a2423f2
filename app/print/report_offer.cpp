// Report 6: the offer request, with its paging rules. Rows are reckoned at
// 7 mm; the first page holds the addresses and the bottom block, and long
// tables go on to continuation pages of 33 rows.
#include <QPagedPaintDevice>
#include <QPainter>
#include <algorithm>
#include <cmath>

#include "print/print_core.hpp"
#include "print/reports.hpp"

namespace soral::offer {

namespace {

// Every box, line and text of the offer is placed relative to this frame origin, in millimetres
// from the page's top left corner.
constexpr double kX0 = 15;
constexpr double kY0 = 5;
constexpr int kRow = 7;           // millimetres reckoned per table row
// How many standard rows the first page keeps when the whole standard table would be too tall for
// it; the rest go on continuation pages.
constexpr int kFirstPageRows = 21;
constexpr int kPageRows = 33;
// Column widths of the special table, used both to print it and to measure its rows in row_height,
// so the reckoned row counts match what is printed.
const std::vector<double> kSpecialWidths = {20, 43, 45, 20, 18, 21};

// Paints one offer request through one painter, page after page; first_page_ records whether the
// first page is still in hand, because only that page carries the bottom block and it must be
// drawn before that page is left.
class OfferPrinter {
public:
    // The frame keeps 15 mm on each side and 5 mm at top and bottom: an A4 portrait page of 210 x
    // 297 mm gives w_ 180 and h_ 287.
    OfferPrinter(QPainter& painter, QPagedPaintDevice& device, const OfferSheet& sheet, const PrintOptions& options)
        : mm_(painter), device_(device), s_(sheet), o_(options), w_(device.widthMM() - 30), h_(device.heightMM() - 10)
    {
    }

    void print()
    {
        frame(s_.title.trimmed().toUpper());
        addresses();
        const int n_standard = static_cast<int>(s_.standard_rows.size());
        const int n_special = static_cast<int>(s_.special_rows.size());
        // The standard table's height as reckoned for paging: 10 rows count as 70 mm.
        const int s = kRow * n_standard;
        // last is the y where the previous table ended; the special heading goes 5 mm below it, so
        // starting at kY0 + 65 puts it at kY0 + 70.
        double last = kY0 + 70 - 5;  // a special table without standard rows starts at y0 + 70
        bool continued = false;
        if (n_standard > 0) {
            heading_line(kY0 + 70, s_.standard_heading);
            // Up to 20 rows (140 mm) stay whole on the first page; with 30 rows s is 210, so 21
            // print here and rows 21 to 29 go to one continuation page.
            const int first = s > 145 ? std::min(kFirstPageRows, n_standard) : n_standard;
            last = standard_table(kY0 + 80, 0, first);
            int page = 0;
            for (int k = first; k < n_standard; k += kPageRows) {
                const double top = change_page(s_.standard_heading, ++page);
                last = standard_table(top, k, std::min(k + kPageRows, n_standard));
                // The standard table has spilled, so last now lies on a continuation page, which
                // has no bottom block and more room.
                continued = true;
            }
        }
        if (n_special > 0) {
            // A special row whose description or note wraps counts as as many
            // 7 mm rows as it is tall.
            mm_.set_font(QStringLiteral("Arial"), 10);
            // Each special row's height in 7 mm units, measured in the Arial 10 just set, the font
            // special_table prints in.
            std::vector<int> units;
            int total_units = 0;
            for (const QStringList& row : s_.special_rows) {
                const double height = row_height(row, kSpecialWidths, 1.5);
                // A row 13.2 mm tall counts (13.2 - 0.5) / 7 = 1.8, so 2 units; one 7.4 mm tall
                // counts 1; a row never counts less than 1.
                units.push_back(std::max(1, static_cast<int>(std::ceil((height - 0.5) / kRow))));
                total_units += units.back();
            }
            // Rows from `from` that fit `budget` reckoned rows; at least one on a page of their own.
            const auto rows_within = [&](int from, int budget, bool at_least_one) {
                // Adds rows from `from` while their units stay within `budget`; at_least_one lets
                // a row taller than a whole page still be taken, so the page loop below always
                // advances.
                int n = 0;
                for (int used = 0; from + n < n_special && used + units[static_cast<std::size_t>(from + n)] <= budget;
                     ++n)
                    used += units[static_cast<std::size_t>(from + n)];
                return at_least_one ? std::max(n, 1) : n;
            };
            // The special table's reckoned height in mm, from its units.
            const int p = kRow * total_units;
            int on_page = 0;  // special rows that follow on the page in hand
            // Both tables fit above the bottom block together: 10 standard rows (70) and 5 special
            // units (35) give 70 + 35 + 27 = 132, within 146.
            if (s + p + 27 <= 146) {
                on_page = n_special;
            } else if (!continued && 146 - (s + kRow) >= 34) {
                on_page = rows_within(0, (119 - s) / kRow, false);
            } else if (continued) {
                const double room = kY0 + h_ - last;
                if (p + 34 <= room)
                    on_page = n_special;
                else if (room >= 34)
                    on_page = rows_within(0, static_cast<int>((room - 27) / kRow), false);
            }
            // Otherwise the special table begins on a page of its own.
            on_page = std::clamp(on_page, 0, n_special);
            // The part that stays goes under its heading on the page in hand, 5 mm below the last
            // table and its rows 10 mm lower.
            if (on_page > 0) {
                heading_line(last + 5, s_.special_heading);
                special_table(last + 5 + 10, 0, on_page);
            }
            int page = 0;
            // Each continuation page takes up to 33 units of special rows; change_page draws the
            // bottom block first if the first page is still in hand.
            for (int k = on_page; k < n_special;) {
                const int n = rows_within(k, kPageRows, true);
                const double top = change_page(s_.special_heading, ++page);
                special_table(top, k, std::min(k + n, n_special));
                k += n;
            }
        }
        // When the products never left the first page, its bottom block is still owed here, before
        // duties() starts its own pages.
        if (first_page_) bottom_block();
        duties();
    }

private:
    // The duty, working point and drive of each requested fan, on pages of
    // their own after the products: rows as tall as their lines, as many to
    // a page as fit.
    void duties()
    {
        // Without duty rows no page is added.
        if (s_.duties_rows.empty()) return;
        // The third column takes whatever width the first two leave.
        const std::vector<double> widths = {25, 45, static_cast<double>(w_) - 70};
        const double half_row = 1.2;
        // Rows stop 8 mm above the frame's bottom, leaving room for the continue text printed 3 mm
        // above it.
        const double bottom = kY0 + h_ - 8;
        Table t;
        t.x = kX0;
        t.widths = widths;
        t.align = {align_centre, align_wrap, align_wrap};
        t.half_row = half_row;
        t.heading = true;
        int page = 0;
        std::size_t r = 0;
        while (r < s_.duties_rows.size()) {
            // From the second duty page on, the page being left gets the continue text; the
            // products page is ended without it.
            if (page > 0) {
                mm_.set_font(QStringLiteral("Arial"), 9, true, true);
                mm_.print_centred(kX0, kY0 + h_ - 3, w_, s_.continue_text.trimmed());
            }
            device_.newPage();
            ++page;
            frame(s_.title.trimmed().toUpper() + QStringLiteral("   -  ") + s_.duties_title.trimmed() +
                  (page > 1 ? QStringLiteral("  #") + QString::number(page) : QString()));
            heading_line(kY0 + 20, s_.duties_title);
            mm_.set_font(QStringLiteral("Arial"), 9);
            // The heading row, then whole rows while they fit.
            double y = kY0 + 30 + row_height(s_.duties_columns, widths, half_row);
            t.y = kY0 + 30;
            t.rows = {s_.duties_columns};
            // At least one row goes on each page even if it is taller than the room, so r always
            // advances and the loop ends.
            do {
                y += row_height(s_.duties_rows[r], widths, half_row);
                t.rows.push_back(s_.duties_rows[r]);
                ++r;
            } while (r < s_.duties_rows.size() && y + row_height(s_.duties_rows[r], widths, half_row) <= bottom);
            print_table(mm_, t);
        }
    }

    // The height the table printer gives a row of wrapped cells.
    double row_height(const QStringList& row, const std::vector<double>& widths, double h)
    {
        // The row is as many lines tall as its most wrapped cell; cells missing from a short row
        // count as empty and one line. The result depends on the font in force, so callers set it
        // first.
        int lines = 1;
        for (std::size_t c = 0; c < widths.size(); ++c) {
            const QStringList wrapped = wrap_lines(row.value(static_cast<int>(c)).trimmed(), widths[c] - h,
                                                   [this](const QString& t) { return mm_.text_width(t); });
            lines = std::max(lines, static_cast<int>(wrapped.size()));
        }
        // With h of 1.5 and a text height of 4 mm, one line gives 1.5 + 4 + 1.5 = 7 and three
        // lines give 1.5 + 12 + 9 = 22.5.
        return h + lines * mm_.text_height() + (lines >= 2 ? lines * 2 * h : h);
    }

    void frame(const QString& title)
    {
        mm_.set_line_width(1);
        // The outer box spans the whole frame; the second one is its 10 mm title band.
        mm_.rectangle(kX0, kY0, kX0 + w_, kY0 + h_);
        mm_.rectangle(kX0, kY0, kX0 + w_, kY0 + 10);
        mm_.set_font(QStringLiteral("Arial"), 14, true);
        mm_.print_centred(kX0, kY0 + 2, w_, title);
    }

    void addresses()
    {
        const double half = w_ / 2.0;
        const double top = kY0 + 10;
        // The sender and receiver boxes share the frame's width in halves, each 35 mm tall.
        mm_.rectangle(kX0, top, kX0 + half, top + 35);
        mm_.rectangle(kX0 + half, top, kX0 + w_, top + 35);
        const auto block = [&](double x, const QString& label, const QString& text) {
            mm_.set_font(QStringLiteral("Arial"), 8, true);
            mm_.text(x + 2, top + 2, label.trimmed());
            mm_.set_font(QStringLiteral("Arial"), 10);
            mm_.print_wrapped(x + 2, top + 8, half - 4, text.trimmed());
        };
        block(kX0, s_.sender_label, s_.sender);
        block(kX0 + half, s_.receiver_label, s_.receiver);

        const auto labelled = [&](double x, const QString& label, const QString& value) {
            mm_.set_font(QStringLiteral("Arial"), 12);
            const QString head = label.trimmed() + QStringLiteral(":  ");
            mm_.text(x, kY0 + 50, head);
            // The value follows its label, in italic, at the label's measured width.
            const double after = x + mm_.text_width(head);
            mm_.set_font(QStringLiteral("Arial"), 12, false, true);
            mm_.text(after, kY0 + 50, value.trimmed());
        };
        labelled(kX0 + 2, s_.compiled_label, s_.compiled_by);
        labelled(kX0 + half + 2, s_.date_label, s_.date);

        // The job the request is for: customer, project and reference of the print options.
        const QString texts[3] = {printed_customer(o_), o_.project.trimmed(), o_.reference.trimmed()};
        double x = kX0 + 2;
        // Customer, project and reference share the width in three columns; each text is fitted
        // into what its label leaves of its third.
        const double third = (w_ - 4) / 3.0;
        for (int i = 0; i < 3; ++i) {
            mm_.set_font(QStringLiteral("Arial"), 8, true);
            const QString head = s_.job_labels[static_cast<std::size_t>(i)].trimmed() + QStringLiteral(": ");
            mm_.text(x, kY0 + 56, head);
            const double after = mm_.text_width(head);
            mm_.set_font(QStringLiteral("Arial"), 8);
            mm_.print_fitted(x + after, kY0 + 56, third - after - 2, 4.5, texts[i], 6);
            x += third;
        }

        // Bold and underlined, centred over the product tables.
        mm_.set_font(QStringLiteral("Arial"), 12, true, false, true);
        mm_.print_centred(kX0, kY0 + 62, w_, s_.products_title.trimmed().toUpper());
    }

    void heading_line(double y, const QString& heading)
    {
        // A rule across the frame with the upper-case heading 3 mm below it.
        mm_.line(kX0, y, kX0 + w_, y);
        mm_.set_font(QStringLiteral("Arial"), 10, true);
        mm_.text(kX0 + 2, y + 3, heading.trimmed().toUpper());
    }

    double standard_table(double y, int from, int to)
    {
        Table t;
        t.x = kX0;
        t.y = y;
        t.widths = {25, 80, 20, 24};
        t.align = {align_centre, align_left, align_centre, align_centre};
        t.heading = true;
        // The column heading row goes first on every call, so each continuation page repeats it.
        t.rows.push_back(s_.standard_columns);
        // Rows from..to-1 only; print_table returns the y below the table, which print() keeps as
        // last.
        for (int r = from; r < to; ++r) t.rows.push_back(s_.standard_rows[static_cast<std::size_t>(r)]);
        mm_.set_font(QStringLiteral("Arial"), 10);
        return print_table(mm_, t);
    }

    double special_table(double y, int from, int to)
    {
        Table t;
        t.x = kX0;
        t.y = y;
        t.widths = kSpecialWidths;
        t.align = {align_centre, align_wrap, align_wrap, align_centre, align_centre, align_centre};
        t.heading = true;
        // Only the heading cells of the fourth and fifth columns may wrap.
        t.heading_wraps = {false, false, false, true, true, false};
        t.rows.push_back(s_.special_columns);
        for (int r = from; r < to; ++r) t.rows.push_back(s_.special_rows[static_cast<std::size_t>(r)]);
        mm_.set_font(QStringLiteral("Arial"), 10);
        return print_table(mm_, t);
    }

    // Ends the page in hand with "continue next page" and begins the next
    // continuation page of a table; returns where its rows start.
    double change_page(const QString& heading, int number)
    {
        // The bottom block is drawn before the first page is left, and only then.
        if (first_page_) bottom_block();
        mm_.set_font(QStringLiteral("Arial"), 9, true, true);
        // On the first page the continue text goes just above the bottom block at kY0 + 240; on
        // later pages 3 mm above the frame's bottom.
        mm_.print_centred(kX0, first_page_ ? kY0 + 235 : kY0 + h_ - 3, w_, s_.continue_text.trimmed());
        first_page_ = false;
        device_.newPage();
        frame(s_.title.trimmed().toUpper() + QStringLiteral("   -  #") + QString::number(number));
        heading_line(kY0 + 20, heading);
        // Rows start 10 mm below the heading line at kY0 + 20.
        return kY0 + 30;
    }

    void tick_box(double x, double y, bool ticked)
    {
        mm_.rectangle(x, y, x + 4, y + 4);
        if (!ticked) return;
        // The cross is drawn with a width of 3 and the line width put back to 1 for the boxes that
        // follow.
        mm_.set_line_width(3);
        mm_.line(x, y, x + 4, y + 4);
        mm_.line(x, y + 4, x + 4, y);
        mm_.set_line_width(1);
    }

    void bottom_block()
    {
        const double half = w_ / 2.0;
        // The block runs from kY0 + 240 down to the frame's bottom, in two halves.
        const double top = kY0 + 240;
        mm_.set_line_width(1);
        mm_.rectangle(kX0, top, kX0 + half, kY0 + h_);
        mm_.rectangle(kX0 + half, top, kX0 + w_, kY0 + h_);
        mm_.set_font(QStringLiteral("Arial"), 10, true);
        mm_.text(kX0 + 2, top + 2, s_.prescription.trimmed().toUpper());
        mm_.text(kX0 + half + 2, top + 2, s_.annexes.trimmed().toUpper());
        mm_.set_font(QStringLiteral("Arial"), 10);
        for (std::size_t i = 0; i < s_.checks.size(); ++i) {
            // The check rows are 6 mm apart from kY0 + 251, in the order of checks.
            const double y = kY0 + 251 + 6.0 * static_cast<double>(i);
            tick_box(kX0 + 2, y, s_.ticked[i]);
            mm_.text(kX0 + 10, y, s_.checks[i].trimmed());
        }
        const double left = kX0 + half;
        mm_.text(left + 32, kY0 + 246, s_.yes.trimmed());
        mm_.text(left + 42, kY0 + 246, s_.no.trimmed());
        // Exactly one of the yes and no boxes is ticked, by annexes_yes.
        tick_box(left + 32, kY0 + 251, s_.annexes_yes);
        tick_box(left + 42, kY0 + 251, !s_.annexes_yes);
        mm_.set_font(QStringLiteral("Arial"), 10, true, false, true);
        mm_.text(left + 2, kY0 + 260, s_.signature.trimmed());
    }

    MmPainter mm_;
    QPagedPaintDevice& device_;
    const OfferSheet& s_;
    const PrintOptions& o_;
    int w_;
    int h_;
    // Cleared by the first change_page; while still set, print() draws the bottom block itself.
    bool first_page_ = true;
};

}  // namespace

void print_offer(QPainter& painter, QPagedPaintDevice& device, const OfferSheet& sheet, const PrintOptions& options)
{
    // A printer serves one call and is dropped with it.
    OfferPrinter(painter, device, sheet, options).print();
}

}  // namespace soral::offer

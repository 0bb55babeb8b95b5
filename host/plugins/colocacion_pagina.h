#pragma once
// Where one page of a PDF document goes on the paper.

namespace quelvaris {

struct ColocacionPagina {
    // The paper is turned, so that a landscape page prints on landscape paper.
    bool girarPapel;
    // Never above 1: a larger page shrinks to fit, a smaller one prints at its own size.
    double escala;
    // The page's top left corner on the (turned) paper, in points: the page sits in the middle.
    double x, y;
};

// Page and paper sizes in points; the paper as it comes, before any turn.
ColocacionPagina colocarPagina(double anchoPagina, double altoPagina, double anchoPapel,
                               double altoPapel);

} // namespace quelvaris

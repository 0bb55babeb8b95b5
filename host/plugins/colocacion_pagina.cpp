/*
 * Fits a page onto paper by turning the paper when the two orientations differ, shrinking only a
 * larger page, and centring it.
 */
#include "plugins/colocacion_pagina.h"

#include <algorithm>
#include <utility>

namespace quelvaris {

ColocacionPagina colocarPagina(double anchoPagina, double altoPagina, double anchoPapel,
                               double altoPapel) {
    // A square page or paper has no orientation to match.
    const bool girar = (anchoPagina > altoPagina && anchoPapel < altoPapel) ||
                       (anchoPagina < altoPagina && anchoPapel > altoPapel);
    if (girar)
        std::swap(anchoPapel, altoPapel);
    // A 1000×500 page on 595×842 paper turns it to 842×595, giving escala 0.842, x 0, y 87.
    const double escala = std::min({1.0, anchoPapel / anchoPagina, altoPapel / altoPagina});
    return {girar, escala, (anchoPapel - anchoPagina * escala) / 2,
            (altoPapel - altoPagina * escala) / 2};
}

} // namespace quelvaris

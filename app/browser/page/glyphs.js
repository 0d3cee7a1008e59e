// The system's own pictures that no package image holds, drawn as the phone
// draws them: the bar buttons' glyphs, the More tab's dots, the row's detail
// button and the player's signs. Each is an SVG in the current text colour
// (white in bars), sized by its viewBox.

const svg = (width, height, body) =>
  `<svg viewBox="0 0 ${width} ${height}" width="${width}" height="${height}" aria-hidden="true" focusable="false">${body}</svg>`;

const line = 'fill="none" stroke="currentColor" stroke-linecap="round" stroke-linejoin="round"';

// The bar buttons' system items that show a picture instead of a word; the
// others (Done, Cancel, Edit, Save…) show their title.
const barGlyphs = {
  // A tray open at the top with an arrow rising out of it.
  Action: svg(22, 22, `<path d="M7 9 H3.5 V19.5 H18.5 V9 H15" ${line} stroke-width="2"/>` +
                      `<path d="M11 14 V3" ${line} stroke-width="2"/>` +
                      `<path d="M7 6.5 L11 2.5 L15 6.5" ${line} stroke-width="2"/>`),
  // Nearly a full circle, its arrowhead at the top.
  Refresh: svg(22, 22, `<path d="M17.2 6.2 A8 8 0 1 0 19 11.5" ${line} stroke-width="2.4"/>` +
                       `<path d="M12.6 3.2 L19.4 2.4 L18.4 9.2 Z" fill="currentColor"/>`),
  Add: svg(22, 22, `<path d="M11 3 V19 M3 11 H19" ${line} stroke-width="3"/>`),
  Stop: svg(22, 22, `<path d="M5 5 L17 17 M17 5 L5 17" ${line} stroke-width="3"/>`),
  Play: svg(22, 22, '<path d="M6 3 L19 11 L6 19 Z" fill="currentColor"/>'),
  Pause: svg(22, 22, '<path d="M5 3 H9 V19 H5 Z M13 3 H17 V19 H13 Z" fill="currentColor"/>'),
  Search: svg(22, 22, `<circle cx="9" cy="9" r="6" ${line} stroke-width="2.4"/><path d="M13.5 13.5 L19 19" ${line} stroke-width="3"/>`),
};

// The tab bar's system items, drawn in the tab icons' 30-point square.
const tabGlyphs = {
  More: svg(30, 30, '<circle cx="6" cy="15" r="3" fill="currentColor"/><circle cx="15" cy="15" r="3" fill="currentColor"/>' +
                    '<circle cx="24" cy="15" r="3" fill="currentColor"/>'),
};

export function barGlyph(systemItem) { return barGlyphs[systemItem] || ""; }
export function tabGlyph(systemItem) { return tabGlyphs[systemItem] || ""; }

// The detail-disclosure button: a blue disc with a white chevron, drawn, as
// no installed font is sure to have the sign.
export const detailDisclosure = '<svg viewBox="0 0 22 22" width="22" height="22" aria-hidden="true">' +
  '<circle cx="11" cy="11" r="10" fill="#2a72d8" stroke="#fff" stroke-width="1.5"/>' +
  '<path d="M9 6.5 L13.5 11 L9 15.5" fill="none" stroke="#fff" stroke-width="2.4" stroke-linecap="round" stroke-linejoin="round"/></svg>';

// The player's play and pause signs, big over the picture and small in its transport bar.
export function playerSign(playing, side) {
  const shape = playing ? '<path d="M7 5 H12 V25 H7 Z M18 5 H23 V25 H18 Z" fill="currentColor"/>'
                        : '<path d="M8 4 L26 15 L8 26 Z" fill="currentColor"/>';
  return `<svg viewBox="0 0 30 30" width="${side}" height="${side}" aria-hidden="true" focusable="false">${shape}</svg>`;
}

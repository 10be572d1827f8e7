// Message and post markup comes from other people: before display it is cut down to what the
// rich-text composer writes. Everything else goes — scripts, event handlers, frames, forms,
// pictures, vector graphics, class names, any style but a text colour — and a link keeps its
// address only for the web (http, https) and mail.
import DOMPurify from 'dompurify';

const TAGS = ['p', 'br', 'strong', 'em', 'u', 's', 'code', 'pre', 'blockquote', 'h1', 'h2', 'h3', 'h4', 'h5', 'h6', 'ul', 'ol', 'li', 'hr', 'a', 'span'];

/** The attributes each element may keep; target and rel of links are set here, not taken over. */
const ATTRIBUTES: Record<string, readonly string[]> = {
  a: ['href'],
  span: ['style'],
  li: ['style'],
  ol: ['start'],
};

const LINK = /^(?:https?:|mailto:)/i;
const COLOUR = /^(?:#[0-9a-f]{3,8}|(?:rgba?|hsla?)\([\d\s.,%deg/]+\)|[a-z]+)$/i;

/** The colour of an inline style, the only declaration kept, or undefined. */
function colourOf(style: string): string | undefined {
  let colour: string | undefined;
  for (const declaration of style.split(';')) {
    const colon = declaration.indexOf(':');
    if (colon < 0 || declaration.slice(0, colon).trim().toLowerCase() !== 'color') continue;
    const value = declaration.slice(colon + 1).trim();
    colour = COLOUR.test(value) ? value : undefined;
  }
  return colour;
}

const purifier = DOMPurify(window);

purifier.addHook('uponSanitizeAttribute', (node, data) => {
  const name = data.attrName;
  if (!ATTRIBUTES[node.nodeName.toLowerCase()]?.includes(name)) {
    data.keepAttr = false;
  } else if (name === 'style') {
    const colour = colourOf(data.attrValue);
    if (colour) data.attrValue = `color: ${colour}`;
    else data.keepAttr = false;
  } else if (name === 'start' && !/^\d{1,9}$/.test(data.attrValue)) {
    data.keepAttr = false;
  }
});

purifier.addHook('afterSanitizeAttributes', (node) => {
  if (node.nodeName === 'A' && node.hasAttribute('href')) {
    node.setAttribute('target', '_blank');
    node.setAttribute('rel', 'noopener noreferrer');
  }
});

export function sanitizeRichText(markup: string): string {
  return purifier.sanitize(markup, {
    ALLOWED_TAGS: TAGS,
    ALLOWED_ATTR: ['href', 'style', 'start'],
    ALLOWED_URI_REGEXP: LINK,
    // attributes outside this list must pass the link check, which a list's first number fails
    ADD_URI_SAFE_ATTR: ['start'],
    ALLOW_DATA_ATTR: false,
    ALLOW_ARIA_ATTR: false,
  });
}

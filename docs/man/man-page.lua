-- Makes a manual page of a manual written as Markdown: its first heading,
-- "name(8)", which --shift-heading-level-by=-1 makes the title, gives the
-- page's name and section as the man writer wants them.
function Meta(meta)
  local name, section = pandoc.utils.stringify(meta.title or ''):match('^(.+)%((%w+)%)$')
  if not name then
    error('the first heading of a manual is "name(section)"')
  end
  meta.title = name
  meta.section = section
  return meta
end

-- A table the writer spreads over the full text width overflows an
-- 80-column terminal once the gaps between its columns are added: its
-- columns are narrowed to fit 66 columns with those gaps.
function Table(tbl)
  local gaps = 3 * (#tbl.colspecs - 1)
  local scale = (66 - gaps) / 70
  for _, spec in ipairs(tbl.colspecs) do
    if type(spec[2]) == 'number' then spec[2] = spec[2] * scale end
  end
  return tbl
end

-- groff breaks lines at spaces alone, and Chinese text has none: a break
-- point (\:) follows each Chinese character, except before the punctuation
-- that may not begin a line or after the one that may not end it, and a
-- page that holds any is set ragged right, as its lines have no spaces to
-- stretch.
local no_line_start = {}
for _, c in utf8.codes('，。、；：！？）」』》') do no_line_start[c] = true end
local no_line_end = {}
for _, c in utf8.codes('（「『《') do no_line_end[c] = true end
local function is_chinese(c) return c >= 0x2E80 end

-- The string with a break point after each Chinese character that may
-- take one; nil when it has none.
local function break_chinese(str)
  local codes = {}
  for _, c in utf8.codes(str.text) do codes[#codes + 1] = c end
  local pieces, run = {}, {}
  for i, c in ipairs(codes) do
    run[#run + 1] = utf8.char(c)
    local next_code = codes[i + 1]
    if is_chinese(c) and next_code and not no_line_start[next_code] and not no_line_end[c] then
      pieces[#pieces + 1] = pandoc.Str(table.concat(run))
      pieces[#pieces + 1] = pandoc.RawInline('man', '\\:')
      run = {}
    end
  end
  if #pieces == 0 then return nil end
  pieces[#pieces + 1] = pandoc.Str(table.concat(run))
  return pieces
end

-- A translated manual's line of its languages, each a link but its own,
-- "[English](../name.md) · 简体中文": of the Markdown pages, not of man.
local function is_language_links(block)
  if block.t ~= 'Para' then return false end
  local items, links = {}, 0
  for _, inline in ipairs(block.content) do
    if inline.t == 'Link' then links = links + 1 end
    if inline.t ~= 'Space' and inline.t ~= 'SoftBreak' then items[#items + 1] = inline end
  end
  for i, item in ipairs(items) do
    local separator = item.t == 'Str' and item.text == '·'
    if separator ~= (i % 2 == 0) or not (item.t == 'Link' or item.t == 'Str') then
      return false
    end
  end
  return links > 0 and #items > 1 and #items % 2 == 1
end

-- The NAME section, the first, keeps its text whole: whatis and apropos
-- read it as "name - summary", break points and all. Headings are short
-- enough to need none.
function Pandoc(doc)
  local blocks, chinese, sections = {}, false, 0
  for _, block in ipairs(doc.blocks) do
    if block.t == 'Header' then sections = sections + 1 end
    if not is_language_links(block) then
      if sections > 1 and block.t ~= 'Header' then
        block = pandoc.walk_block(block, {
          Str = function(str)
            local pieces = break_chinese(str)
            chinese = chinese or pieces ~= nil
            return pieces
          end
        })
      end
      blocks[#blocks + 1] = block
    end
  end
  if chinese then table.insert(blocks, 1, pandoc.RawBlock('man', '.ad l')) end
  doc.blocks = blocks
  return doc
end

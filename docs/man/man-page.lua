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

local chinese = false

function Str(str)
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
      chinese = true
    end
  end
  if #pieces == 0 then return nil end
  pieces[#pieces + 1] = pandoc.Str(table.concat(run))
  return pieces
end

function Pandoc(doc)
  if chinese then table.insert(doc.blocks, 1, pandoc.RawBlock('man', '.ad l')) end
  return doc
end

#!/usr/bin/env python3
"""Counts the source lines outside game/controller/ that write a public field
of the match controller (GameManager): an assignment (=, op=), ++/-- or a
mutating call (push_back, clear, assign, Set...) on a path that starts at a
GameManager expression (a name the file declares as a GameManager pointer,
reference or Ref, gm/gmp/gm_, Controller(), FindController(), gameManager)
and goes through one of its public data members (also as either side of a
conditional that is assigned: (a ? gm.x : gm.y) = v); and writes through a
non-const reference or pointer bound to such a path
(PlayerState& p = gm.board.players[i]; p.cardName = ...). Comments are
skipped. It is a text search, not a parse: it counts lines, one per write.

The groups that are private (read through GameManager's const accessors,
Scene() and the like) can be written only through ControllerFields
(game/controller/controller_fields.h), which production code outside the
controller does not include; a write through ControllerFields::Scene(gm) and
the like is counted as a write of that group.

  tools/count_controller_writes.py [--tests] [--list] [--fields=a,b] [ROOT]

Production files by default, test files (*_test.cpp, game/testing/) with
--tests; --list prints every line counted; --fields counts only the writes of
the named groups. The totals are per folder of game/.
"""
import re, sys, os, collections
args = [a for a in sys.argv[1:] if not a.startswith('--')]
root = args[0] if args else os.path.join(os.path.dirname(os.path.abspath(__file__)), '..')
mode = 'test' if '--tests' in sys.argv else 'prod'
# The public data members of GameManager.
FIELDS = """scene markers presentation board turn geometry switches seats cardRules busy
turnBackup timers texts links secondKind extraFlags support cardDefinitions turnStepDone
cellSelectionDone scriptedStepDone actionsBegunCount actionsResolvedCount turnHandOverPending
boardInput setup frame endPresentationShown stepChain moveSteps resolution""".split()
# The private groups, by the name of their ControllerFields access.
PRIVATE = {'scene': 'Scene', 'markers': 'Markers', 'presentation': 'Presentation', 'geometry': 'Geometry',
           'texts': 'Texts', 'links': 'Links', 'support': 'Support', 'board': 'Board', 'turn': 'Turn',
           'switches': 'Switches', 'seats': 'Seats', 'cardRules': 'CardRules', 'busy': 'Busy',
           'timers': 'Timers', 'secondKind': 'SecondKind', 'extraFlags': 'ExtraFlags',
           'cardDefinitions': 'CardDefinitions'}
only = [a.split('=', 1)[1].split(',') for a in sys.argv[1:] if a.startswith('--fields=')]
if only:
    FIELDS = [f for f in FIELDS if f in only[0]]
# A write through ControllerFields starts a path too.
_priv = [PRIVATE[f] for f in FIELDS if f in PRIVATE]
FIELD_ACCESS = (r'|\bControllerFields::(?:' + '|'.join(_priv) + r')\s*\((?:[^()]|\([^()]*\))*\)') if _priv else ''
# GameManager expressions: names declared as a GameManager pointer, reference
# or Ref in the same file, and the usual accessors.
DECL = re.compile(r'GameManager\s*(?:const\s*)?[*&]\s*(\w+)|Ref<GameManager>\s+(\w+)|(\w+)\s*=\s*[^;]*GetComponent<GameManager>')
ACCESS = r'(?:(?:\w+(?:\.|->))?gm\(\)|Controller\(\)|FindController\(\)|gameManager|\*\w+)'
MUT = r'(?:push_back|emplace_back|clear|erase|insert|resize|assign|pop_back|swap|fill|Set|Reset\w*|emplace|reset)'
# A standard type a reference may be declared with (std::vector<int>&).
STD_TYPE = r'std::\w+(?:<[^;=()]*>)?'
chain = r'(?:\s*(?:\.|->)\s*\w+|\s*\[[^\]]*\]|\s*\((?:[^()]|\([^()]*\))*\))*?'
def rx(names):
    base = r'(?:\b(?:' + '|'.join(map(re.escape, names)) + r')\b|' + ACCESS + r')' if names else ACCESS
    path = r'(?:' + base + r'\s*(?:\.|->)\s*(?:' + '|'.join(FIELDS) + r')\b' + FIELD_ACCESS + r')' + chain
    return re.compile(r'(?:' + path + r'\s*(?:[-+*/%&|^]|<<|>>)?=(?!=)|\?\s*' + path + r'\s*:[^;]*\)\s*(?:[-+*/%&|^]|<<|>>)?=(?!=)|' + path + r'\s*(?:\+\+|--)|(?:\+\+|--)\s*' + path + r'|' + path + r'\s*(?:\.|->)\s*' + MUT + r'\s*\()')
hits = collections.Counter(); lines = []
for d, _, fs in os.walk(os.path.join(root, 'game')):
    rel = os.path.relpath(d, root)
    if rel.startswith('game/controller'): continue
    for f in fs:
        if not f.endswith(('.cpp', '.h', '.inc')): continue
        p = os.path.join(d, f); r = os.path.relpath(p, root)
        test = f.endswith('_test.cpp') or r.startswith('game/testing/')
        if (mode == 'prod') == test: continue
        src = open(p, encoding='utf-8', errors='replace').read()
        names = set()
        for m in DECL.finditer(src):
            names.update(x for x in m.groups() if x)
        # Lambdas and helpers name it gm/g/m too.
        names.update(['gm', 'gmp', 'gm_'])
        R = rx(sorted(names))
        # Non-const references and pointers bound to a path through a field
        # (PlayerState& p = gm.board.players[i]) write it too.
        bind = re.compile(r'(?<!const )(?<!const std::)\b(?:auto|[A-Z]\w*|' + STD_TYPE + r')\s*[&*]\s*(\w+)\s*=\s*&?\s*(?:(?:' + '|'.join(sorted(names)) + r'|' + ACCESS + r')\s*(?:\.|->)\s*(?:' + '|'.join(FIELDS) + r')\b' + FIELD_ACCESS + r')')
        refs = sorted({m.group(1) for m in bind.finditer(src)})
        if refs:
            base = r'\b(?:' + '|'.join(refs) + r')\b' + chain
            R2 = re.compile(r'(?:' + base + r'\s*(?:\.|->|\[)[^=;()&|]*?(?<![!<>=])(?:[-+*/%&|^]|<<|>>)?=(?!=)|' + base + r'\s*(?:[-+*/%&|^])?=(?!=)|' + base + r'\s*(?:\+\+|--)|(?:\+\+|--)\s*' + base + r'|' + base + r'\s*(?:\.|->)\s*' + MUT + r'\s*\()')
        else:
            R2 = None
        for i, line in enumerate(src.split('\n'), 1):
            code = line.split('//')[0]
            if R.search(code) or (R2 is not None and R2.search(code) and not re.search(r'\b(?:const\s+)?(?:auto|[A-Z]\w*|' + STD_TYPE + r')\s*[&*]\s*\w+\s*=', code)):
                hits[r.split('/')[1] if r.count('/') > 1 else r] += 1; lines.append(f'{r}:{i}: {line.strip()}')
if '--list' in sys.argv: print('\n'.join(lines))
for k, v in sorted(hits.items()): print(f'{v:5d} {k}')
print(f'{sum(hits.values()):5d} total')

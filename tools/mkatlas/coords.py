"""The coordinate steps the demo needs, from their published formulas: the atlas's internal
plane (10 m units, central meridian 12° east; steps "Cr_FiLambda_Kartovia" and
"Cr_Kartovia_FiLambda") and the Ordnance Survey National Grid projection ("FiLambda_NatGrid").
Angles in radians, latitude first."""

import math

K = 406393.2345
LAMBDA0 = 0.20943951023931953
QUARTER_PI = math.pi / 4


def to_internal(phi, lam):
    x = math.floor((lam - LAMBDA0) * K - 24599.5)
    p = 0.9867793015 * phi + 0.0015439284 + 0.0098127866 * phi ** 2 - 0.0012047958 * phi ** 3
    y = math.floor(406900.5 - math.log(math.tan(p / 2 + QUARTER_PI)) * K)
    return x, y


def from_internal(x, y):
    psi = (4069000 - 10 * y) / 4063932.345
    phi = 2 * math.atan(math.exp(1.0099349085 * psi - 0.0007734622 - 0.0049460768 * psi ** 2
                                 + 0.0009256651 * psi ** 3)) - math.pi / 2
    lam = (10 * x + 246000) / 4063932.345 + LAMBDA0
    return phi, lam


def degrees_to_internal(lat, lon):
    return to_internal(math.radians(lat), math.radians(lon))


A_F0 = 6375020.481
B_F0 = 6353722.49
E2 = 0.006670539762
A_F0_1_E2 = 6332495.653397925
PHI0 = 0.8552113334772
LAM0 = -0.0349065850399
E0 = 400000
N0 = -100000


def meridional_arc(phi):
    d, s = phi - PHI0, phi + PHI0
    return B_F0 * (1.0016767256880785 * d - 0.005028072044716894 * math.sin(d) * math.cos(s)
                   + 5.258157117867904e-6 * math.sin(2 * d) * math.cos(2 * s)
                   - 6.831501035361682e-9 * math.sin(3 * d) * math.cos(3 * s))


def to_national_grid(phi, lam):
    """Easting and northing in whole metres (Airy 1830 latitude and longitude)."""
    sin, cos, tan = math.sin(phi), math.cos(phi), math.tan(phi)
    w = 1 - E2 * sin * sin
    nu = A_F0 / math.sqrt(w)
    rho = A_F0_1_E2 / w ** 1.5
    eta2 = nu / rho - 1
    t2 = tan * tan
    i = meridional_arc(phi) + N0
    ii = nu / 2 * sin * cos
    iii = nu / 24 * sin * cos ** 3 * (5 - t2 + 9 * eta2)
    iiia = nu / 720 * sin * cos ** 5 * (61 - 58 * t2 + t2 * t2)
    iv = nu * cos
    v = nu / 6 * cos ** 3 * (nu / rho - t2)
    vi = nu / 120 * cos ** 5 * (5 - 18 * t2 + t2 * t2 + 14 * eta2 - 58 * t2 * eta2)
    dl = lam - LAM0
    northing = i + ii * dl ** 2 + iii * dl ** 4 + iiia * dl ** 6
    easting = E0 + iv * dl + v * dl ** 3 + vi * dl ** 5
    return math.floor(easting + 0.5), math.floor(northing + 0.5)
